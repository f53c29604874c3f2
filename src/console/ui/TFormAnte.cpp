/*
 * Dialog that restores one of the three backups. Each button passes its Respaldo and a
 * confirmation question to restaurar, which asks first. Once confirmed, it runs the restore
 * through Ejecutar with the parameters Config.Ini holds at that moment. The button labels are
 * rebuilt from each backup's stamp every time the dialog is shown, so a backup made since the last
 * showing appears.
 */
#include "console/ui/TFormAnte.h"

#include "console/ui/Consola.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TFormAnte.h"

namespace abarrix {

namespace {

// Ties a button to its backup, to the label prefix used when the backup has a stamp and to the
// label used when it has none.
struct Boton {
    QPushButton* boton;
    consola::Respaldo respaldo;
    QString prefijo;
    QString disenno;
};

}  // namespace

TFormAnte::TFormAnte(platform::DataRoot root, Prompter& prompter, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormAnte>()), m_root(std::move(root)), m_prompter(prompter)
{
    ui->setupUi(this);
    connect(ui->Vigente, &QPushButton::clicked, this, [this] {
        restaurar(consola::Respaldo::Vigente,
                  QStringLiteral("ADVERTENCIA:\n¿Desea hacer una restauración con el respaldo vigente?"));
    });
    connect(ui->Ultima, &QPushButton::clicked, this, [this] {
        restaurar(consola::Respaldo::Ultima,
                  QStringLiteral("ADVERTENCIA:\n¿Desea hacer una restauración con el ultimo respaldo?"));
    });
    connect(ui->Penultima, &QPushButton::clicked, this, [this] {
        restaurar(consola::Respaldo::Penultima,
                  QStringLiteral("ADVERTENCIA:\n¿Desea hacer una restauración con el penultimo respaldo?"));
    });
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    (new EnterNavigator(this))->setCancelButton(ui->Terminar);
}

TFormAnte::~TFormAnte() = default;

void TFormAnte::showEvent(QShowEvent* event)
{
    // Built with empty connection parameters, only to read the backups' stamps for the labels.
    const consola::Seguridad seguridad(m_root, {});
    const QList<Boton> botones = {
        {ui->Vigente, consola::Respaldo::Vigente, QStringLiteral("Vigente ("), QStringLiteral("Respaldar Base Datos")},
        {ui->Ultima, consola::Respaldo::Ultima, QStringLiteral("Ultima ("), QStringLiteral("Corregir indices de tablas")},
        {ui->Penultima, consola::Respaldo::Penultima, QStringLiteral("Penultima ("),
         QStringLiteral("Recuperar temporales nuevas")}};
    for (const Boton& b : botones) {
        const QString fecha = seguridad.fechaRespaldo(b.respaldo);
        // A stamp S on the current backup gives the label "Vigente (S)"; an empty stamp gives the
        // fallback text instead.
        b.boton->setText(fecha.isEmpty() ? b.disenno : b.prefijo + fecha + QLatin1Char(')'));
    }
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so it lands on Vigente once the dialog is visible.
    ui->Vigente->setFocus();
}

void TFormAnte::restaurar(consola::Respaldo respaldo, const QString& pregunta)
{
    // Nothing runs unless the warning is confirmed.
    if (!m_prompter.warningQuestion(pregunta))
        return;
    consola::Ejecutar(m_prompter,
                      [&] { return consola::SeguridadActual(m_root, m_prompter).restaurar(respaldo); });
}

}  // namespace abarrix
