#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TInicio;
}

namespace abarrix {

struct AppContext;
class Ingreso;
class SegundoUsuario;
class TIngresoClave;

// The start screen and main window of the till program: the shop's picture and title, the
// login ("&Entrar") and the way out ("&Salir" or Escape). Closing it ends the program, which
// then runs the shutdown. Its creation reads this PC's switches of section Imagen of
// Config.Ini into the context.
class TInicio : public QWidget {
    Q_OBJECT

public:
    TInicio(AppContext& ctx, Ingreso& ingreso, QWidget* parent = nullptr);
    ~TInicio() override;

    // The caption shown above the picture (the shop's title, from the settings).
    void setTitulo(const QString& titulo);
    QString titulo() const;

    // Opens the main menu modally after a successful login; the start screen shows again when
    // it returns.
    void setMenuPrincipal(std::function<void()> abrir);
    // The privilege check the menus use, with this screen's password screen for a second user.
    std::function<bool(int)> verificaPrivilegios();
    // The operator logged in types their own password again (before changing it).
    std::function<bool()> verificaPersona();
    // The check of the clean-up operations (Verifica_Limpieza) with this screen's password screen.
    std::function<bool(int)> verificaLimpieza();
    // The password screen in second-user mode, for the screens that authorise an operation.
    SegundoUsuario& segundoUsuario();

    // What "Cambiar Imagen" does with the chosen file: shows it and keeps it as the start picture.
    void cambiarImagen(const QString& archivo);

public slots:
    // "&Entrar": the first login's clean-up, the password screen, then the main menu.
    void OKClick();

signals:
    // The start screen was closed: the program ends.
    void cerrada();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadPicture();
    void mostrarImagen();
    void elegirImagen();
    void ajustarImagen(bool ajustar);

    std::unique_ptr<Ui::TInicio> ui;
    AppContext& m_ctx;
    Ingreso& m_ingreso;
    TIngresoClave* m_clave = nullptr;
    std::function<void()> m_abrirMenuPrincipal;
};

}  // namespace abarrix
