#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TForm_IrConsola;
}

namespace abarrix {

struct AppContext;

// Warns before handing over to the security console; OK starts the console and ends this
// program at once.
class TForm_IrConsola : public QDialog {
    Q_OBJECT
public:
    // `terminarSinCierre` ends the program without its shutdown steps (no backup question).
    TForm_IrConsola(AppContext& ctx, std::function<void()> terminarSinCierre, QWidget* parent = nullptr);
    ~TForm_IrConsola() override;

    // The console program; beside this program unless told otherwise.
    void setPrograma(const QString& programa) { m_programa = programa; }
    QString programa() const { return m_programa; }

private:
    void aceptar();

    std::unique_ptr<Ui::TForm_IrConsola> ui;
    AppContext& m_ctx;
    std::function<void()> m_terminarSinCierre;
    QString m_programa;
};

}  // namespace abarrix
