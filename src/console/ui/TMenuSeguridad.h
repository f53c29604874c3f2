#pragma once

#include "platform/DataRoot.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TMenuSeguridad;
}

namespace abarrix {

class Prompter;
class TFormAnte;
class TForm_Pendrive;

// The security console's menu, its main window. Closing it offers to start the till again.
class TMenuSeguridad : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPreguntaReinicio = QStringLiteral(
        "¿ Usted abandonará la Consola de Seguridad, desea reiniciar el Sistema El Abarrix ?");

    // `reiniciarCaja` starts the till; it runs when the user asks for it on closing.
    TMenuSeguridad(platform::DataRoot root, Prompter& prompter, std::function<void()> reiniciarCaja,
                   QWidget* parent = nullptr);
    ~TMenuSeguridad() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void respaldar();
    void recuperar();
    void pendrive();
    void instalarNueva();
    void ayuda();
    template <typename Pantalla> void abrirConfiguracion();

    std::unique_ptr<Ui::TMenuSeguridad> ui;
    platform::DataRoot m_root;
    Prompter& m_prompter;
    std::function<void()> m_reiniciarCaja;
    std::unique_ptr<TFormAnte> m_ante;
    std::unique_ptr<TForm_Pendrive> m_pendrive;
};

}  // namespace abarrix
