#include "foundation/ui/TIngresoClave.h"

#include "ui_TIngresoClave.h"

#include "foundation/AppContext.h"
#include "foundation/PictureFiles.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace abarrix {

TIngresoClave::TIngresoClave(AppContext& ctx, Ingreso& ingreso, const QString& claveInicial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TIngresoClave>()),
      m_ctx(ctx),
      m_ingreso(ingreso)
{
    ui->setupUi(this);
    ui->User->setText(UsuarioDueno());
    ui->Password->setText(claveInicial);
    // A missing picture leaves its space empty.
    ui->elalma->setPixmap(QPixmap(pictures::bmpFile(ctx.root, QStringLiteral("Ini2"))));

    auto* teclado = new EnterNavigator(this);
    teclado->add(ui->User, [this] { return usuarioConfirmado(); })
        .add(ui->Password, [this] {
            validar();
            return false;  // validar() has put the focus where it belongs
        })
        .setCancelButton(ui->Cancelar);
    connect(ui->OK, &QPushButton::clicked, this, &TIngresoClave::validar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TIngresoClave::~TIngresoClave() = default;

void TIngresoClave::preparar(ModoIngreso modo, const QString& usuarioPrefijado)
{
    m_modo = modo;
    // Every showing starts unconfirmed, so a prompt left with "&Salir" never counts as an
    // earlier success.
    m_exito = false;
    if (!usuarioPrefijado.isEmpty())
        ui->User->setText(usuarioPrefijado);
}

bool TIngresoClave::ingresoPrincipal()
{
    preparar(ModoIngreso::Principal);
    exec();
    return m_exito;
}

bool TIngresoClave::pedir(const QString& usuarioPrefijado)
{
    preparar(ModoIngreso::SegundoUsuario, usuarioPrefijado);
    exec();
    return m_exito;
}

void TIngresoClave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui->OK->setFocus(Qt::OtherFocusReason);
}

bool TIngresoClave::usuarioConfirmado()
{
    if (!ui->User->text().isEmpty())
        return true;
    m_ctx.prompter.information(QStringLiteral("Debe ingresar un Usuario para entrar al Sistema."));
    return false;
}

void TIngresoClave::validar()
{
    const ResultadoValidar resultado = m_ingreso.Validar(m_modo, ui->User->text(), ui->Password->text());
    // Once checked, a typed password leaves the box: the next person at the screen types their own.
    ui->Password->clear();
    switch (resultado) {
    case ResultadoValidar::Exito:
        m_exito = true;
        cerrar(QDialog::Accepted);
        return;
    case ResultadoValidar::Cerrar:
        cerrar(QDialog::Rejected);
        return;
    case ResultadoValidar::UsuarioVacio:
    case ResultadoValidar::UsuarioDesconocido:
    case ResultadoValidar::PasswordInvalido:
    case ResultadoValidar::UsuarioCerrado:
    case ResultadoValidar::ErrorBaseDatos:
        break;
    }
    ui->User->setFocus(Qt::OtherFocusReason);
    if (resultado == ResultadoValidar::UsuarioDesconocido)
        ui->User->selectAll();
}

void TIngresoClave::cerrar(int resultado)
{
    // Validation may run inside a key handler; the screen closes once that has returned.
    QMetaObject::invokeMethod(this, [this, resultado] { done(resultado); }, Qt::QueuedConnection);
}

}  // namespace abarrix
