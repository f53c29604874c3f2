/*
 * Runs the start window. Construction reads the Imagen section of Config.Ini into the context,
 * builds the one password screen that every verifier here shares, and shows the fixed Ini1 picture
 * plus the user-chosen start picture. OKClick drives the login sequence: first-login clean-up,
 * main login, main menu, then showing itself again. A refusal at either check closes the window,
 * which emits cerrada. The picture's context menu changes or fits the start picture, each time
 * saving the setting and redrawing.
 */
#include "menus/TInicio.h"

#include "ui_TInicio.h"

#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Login.h"
#include "foundation/PictureFiles.h"
#include "foundation/Privilegios.h"
#include "foundation/SeccionImagen.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "foundation/ui/TIngresoClave.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace abarrix {

TInicio::TInicio(AppContext& ctx, Ingreso& ingreso, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TInicio>()),
      m_ctx(ctx),
      m_ingreso(ingreso)
{
    ui->setupUi(this);
    setTitulo(QCoreApplication::applicationName());

    IniFile config(ctx.root.configIni());
    config.load();  // an unreadable file reads as empty, as a missing one
    LeerSeccionImagen(ctx, config);
    // The verifiers and segundoUsuario dereference this pointer, so it must exist before they run.
    // As a child of this window, it is deleted together with it.
    m_clave = new TIngresoClave(ctx, ingreso, ClaveInicial(config), this);

    loadPicture();
    // Depends on LeerSeccionImagen having already filled ImagenInicio and AjustarImagenInicio.
    mostrarImagen();
    AplicarFuentes(this, ctx);
    ui->Image1->addAction(ui->CambiarImagen);
    ui->Image1->addAction(ui->AjustarImagen);
    // The check state is set before the toggled connection, so showing the stored setting does not
    // save it again.
    ui->AjustarImagen->setChecked(ctx.AjustarImagenInicio);
    connect(ui->CambiarImagen, &QAction::triggered, this, &TInicio::elegirImagen);
    connect(ui->AjustarImagen, &QAction::toggled, this, &TInicio::ajustarImagen);

    (new EnterNavigator(this))->setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, &TInicio::OKClick);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QWidget::close);
    ui->OK->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TInicio::~TInicio() = default;

void TInicio::setTitulo(const QString& titulo)
{
    ui->lblTitulo->setText(titulo);
    setWindowTitle(titulo);
}

QString TInicio::titulo() const
{
    return ui->lblTitulo->text();
}

void TInicio::setMenuPrincipal(std::function<void()> abrir)
{
    m_abrirMenuPrincipal = std::move(abrir);
}

std::function<bool(int)> TInicio::verificaPrivilegios()
{
    // The returned lambdas capture this, so they must not be called after this window is
    // destroyed.
    return [this](int nivel) { return Verifica_Privilegios(m_ctx, *m_clave, nivel); };
}

std::function<bool()> TInicio::verificaPersona()
{
    return [this] { return Verifica_Persona(m_ctx, *m_clave, m_ctx.UsuarioActual); };
}

std::function<bool(int)> TInicio::verificaLimpieza()
{
    return [this](int nivel) { return Verifica_Limpieza(m_ctx, *m_clave, nivel); };
}

SegundoUsuario& TInicio::segundoUsuario()
{
    return *m_clave;
}

void TInicio::OKClick()
{
    // A failed first-login clean-up closes the window, and the password screen is never shown.
    if (!m_ingreso.LimpiezaPrimerIngreso()) {
        close();
        return;
    }
    // The start window stays hidden while the login and the menu run, and reappears only after the
    // menu returns.
    hide();
    if (!m_clave->ingresoPrincipal()) {
        close();
        return;
    }
    // Without a menu set, a successful login just shows the start window again.
    if (m_abrirMenuPrincipal)
        m_abrirMenuPrincipal();
    show();
}

void TInicio::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // cerrada is emitted only when the close was accepted, so an ignored close event leaves the
    // program running.
    if (event->isAccepted())
        emit cerrada();
}

void TInicio::loadPicture()
{
    // A missing or unreadable picture leaves the space empty.
    const QPixmap picture(pictures::bmpFile(m_ctx.root, QStringLiteral("Ini1")));
    ui->Image3->setPixmap(picture);
    ui->Image3->setVisible(!picture.isNull());
}

void TInicio::mostrarImagen()
{
    // Pictures that cannot be read are left out without a word.
    ui->Image1->setPixmap(QPixmap(m_ctx.ImagenInicio));
    ui->Image1->setScaledContents(m_ctx.AjustarImagenInicio);
}

void TInicio::elegirImagen()
{
    const QString archivo = QFileDialog::getOpenFileName(
        this, ui->CambiarImagen->text(), m_ctx.root.file(QStringLiteral("IMAGENES")),
        QStringLiteral("BMP (*.bmp *.BMP);;Imágenes (*.bmp *.BMP *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF)"));
    // Cancelling the file dialog gives an empty name and leaves the picture as it was.
    if (!archivo.isEmpty())
        cambiarImagen(archivo);
}

void TInicio::cambiarImagen(const QString& archivo)
{
    GuardarImagenInicio(m_ctx, archivo);
    mostrarImagen();
}

void TInicio::ajustarImagen(bool ajustar)
{
    GuardarAjusteImagen(m_ctx, ajustar);
    mostrarImagen();
}

}  // namespace abarrix
