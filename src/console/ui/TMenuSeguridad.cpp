/*
 * Console menu that sends each button to folder work or to a configuration screen. Backup and new
 * database ask for confirmation, then run through Ejecutar with a Seguridad built from the current
 * Config.Ini. The restore and drive dialogs are created on first use and kept, so a drive typed in
 * one showing is still there in the next. Configuration screens are built fresh for each click by
 * abrirConfiguracion and shown only when their connection opened. Closing the menu, by Terminar or
 * by the window, offers to restart the till through the callback given at construction.
 */
#include "console/ui/TMenuSeguridad.h"

#include "console/ui/Consola.h"
#include "console/ui/TFormAnte.h"
#include "console/ui/TFormCajas.h"
#include "console/ui/TForm_Impresoras.h"
#include "console/ui/TForm_Pendrive.h"
#include "console/ui/TFrm_CambiarUrl.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TMenuSeguridad.h"

#include <QCloseEvent>
#include <QDateTime>

namespace abarrix {

TMenuSeguridad::TMenuSeguridad(platform::DataRoot root, Prompter& prompter, std::function<void()> reiniciarCaja,
                               QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMenuSeguridad>()), m_root(std::move(root)), m_prompter(prompter),
      m_reiniciarCaja(std::move(reiniciarCaja))
{
    ui->setupUi(this);
    connect(ui->Respaldar, &QPushButton::clicked, this, &TMenuSeguridad::respaldar);
    connect(ui->Recuperar, &QPushButton::clicked, this, &TMenuSeguridad::recuperar);
    connect(ui->Pendrive, &QPushButton::clicked, this, &TMenuSeguridad::pendrive);
    connect(ui->Nueva, &QPushButton::clicked, this, &TMenuSeguridad::instalarNueva);
    connect(ui->Conexion, &QPushButton::clicked, this,
            [this] { consola::MostrarConexion(m_root, m_prompter, this); });
    connect(ui->Cajas, &QPushButton::clicked, this, &TMenuSeguridad::abrirConfiguracion<TFormCajas>);
    connect(ui->Url, &QPushButton::clicked, this, &TMenuSeguridad::abrirConfiguracion<TFrm_CambiarUrl>);
    connect(ui->Impresoras, &QPushButton::clicked, this, &TMenuSeguridad::abrirConfiguracion<TForm_Impresoras>);
    connect(ui->Ayuda, &QPushButton::clicked, this, &TMenuSeguridad::ayuda);
    // Terminar goes through close(), so closeEvent asks the restart question for it just as for
    // the window's own close.
    connect(ui->Terminar, &QPushButton::clicked, this, &QWidget::close);
    auto* keys = new EnterNavigator(this);
    keys->setCancelButton(ui->Terminar);
    ui->Respaldar->setDefault(true);
    ui->Respaldar->setFocus();
}

TMenuSeguridad::~TMenuSeguridad() = default;

void TMenuSeguridad::closeEvent(QCloseEvent* event)
{
    // The close is accepted whatever the answer; m_reiniciarCaja runs only on a yes.
    if (m_prompter.question(kPreguntaReinicio))
        m_reiniciarCaja();
    event->accept();
}

void TMenuSeguridad::respaldar()
{
    if (!m_prompter.question(QStringLiteral("¿Desea hacer un respaldo de la Base de datos?"), {},
                             Prompter::Icon::Information))
        return;
    consola::Ejecutar(m_prompter, [this] {
        // The time is taken after confirmation, at the moment the backup runs, and passed to
        // respaldar.
        return consola::SeguridadActual(m_root, m_prompter).respaldar(QDateTime::currentDateTime());
    });
}

void TMenuSeguridad::recuperar()
{
    // The dialog is kept after its first opening; its showEvent rebuilds the labels, so reuse
    // still shows the current stamps.
    if (!m_ante)
        m_ante = std::make_unique<TFormAnte>(m_root, m_prompter, this);
    m_ante->exec();
}

void TMenuSeguridad::pendrive()
{
    // Kept like the restore dialog, so the drive text from an earlier opening is offered again.
    if (!m_pendrive)
        m_pendrive = std::make_unique<TForm_Pendrive>(m_root, m_prompter, this);
    m_pendrive->exec();
}

void TMenuSeguridad::instalarNueva()
{
    if (!m_prompter.warningQuestion(QStringLiteral(
            "ADVERTENCIA:\nA continuación se restaurará la base de datos completamente, se perderá toda la "
            "informacion. ¿Desea continuar?")))
        return;
    consola::Ejecutar(m_prompter, [this] { return consola::SeguridadActual(m_root, m_prompter).instalarNueva(); });
}

void TMenuSeguridad::ayuda()
{
    m_prompter.information(QStringLiteral(
        "Respaldar Base de Datos guarda una copia verificada de la base de datos; se conservan las tres "
        "últimas (Vigente, Ultima y Penultima).\n"
        "Recuperar Respaldos vuelve a una de esas copias; la base de datos reemplazada queda en la "
        "papelera.\n"
        "Respaldo Pendrive copia la base de datos a una unidad extraíble o la trae desde ella.\n"
        "Las restauraciones sólo se hacen con El Abarrix cerrado en todas las cajas."));
}

// Each screen opens its own connection in its constructor, and that connection closes when the
// screen goes out of scope at the end of this call.
template <typename Pantalla> void TMenuSeguridad::abrirConfiguracion()
{
    Pantalla pantalla(m_root, m_prompter, this);
    // A failed connection was already reported by Conectar, so nothing more is shown.
    if (pantalla.conectada())
        pantalla.exec();
}

}  // namespace abarrix
