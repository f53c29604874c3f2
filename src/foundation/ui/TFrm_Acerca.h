#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrm_Acerca;
}

namespace abarrix {

struct AppContext;

// The "about" box: product, what it does and how to reach the vendor.
class TFrm_Acerca : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Acerca(AppContext& ctx, QWidget* parent = nullptr);
    ~TFrm_Acerca() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFrm_Acerca> ui;
};

}  // namespace abarrix
