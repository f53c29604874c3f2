#pragma once

#include <QDialog>
#include <memory>

class QStandardItemModel;

namespace Ui {
class TFormCorre;
}

namespace abarrix {

struct AppContext;
class ModeloBoletas;

// "Correlativo Boleta": the receipt counters and the issued receipts, by register; a receipt
// row opens its correction. Opened from the receipts menus; contents reload at every showing.
class TFormCorre : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorre(AppContext& ctx, QWidget* parent = nullptr);
    ~TFormCorre() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cargarCajas();
    void cargar();
    void corregir(int fila);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TFormCorre> ui;
    QStandardItemModel* m_correlativos;
    ModeloBoletas* m_boletas;
};

}  // namespace abarrix
