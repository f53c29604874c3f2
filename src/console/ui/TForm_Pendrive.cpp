/*
 * Dialog that copies the database folder to or from a removable drive. Each time it is shown, the
 * drive list is refilled from UnidadesExtraibles. The text in the box, whether picked or typed, is
 * the drive passed to Seguridad. Both directions ask for confirmation, then run through Ejecutar
 * with the connection parameters Config.Ini holds at that moment.
 */
#include "console/ui/TForm_Pendrive.h"

#include "console/Unidades.h"
#include "console/ui/Consola.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "ui_TForm_Pendrive.h"

namespace abarrix {

TForm_Pendrive::TForm_Pendrive(platform::DataRoot root, Prompter& prompter, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TForm_Pendrive>()), m_root(std::move(root)), m_prompter(prompter)
{
    ui->setupUi(this);
    connect(ui->APendrive, &QPushButton::clicked, this, &TForm_Pendrive::aPendrive);
    connect(ui->DesdePendrive, &QPushButton::clicked, this, &TForm_Pendrive::desdePendrive);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new EnterNavigator(this);
    keys->add(ui->Unidades).add(ui->APendrive);
    keys->setCancelButton(ui->Terminar);
}

TForm_Pendrive::~TForm_Pendrive() = default;

void TForm_Pendrive::showEvent(QShowEvent* event)
{
    // The current text is saved before the list is cleared, so a folder typed during an earlier
    // showing survives the refill.
    const QString escrita = ui->Unidades->currentText();
    ui->Unidades->clear();
    ui->Unidades->addItems(consola::UnidadesExtraibles());
    if (!escrita.isEmpty())
        ui->Unidades->setCurrentText(escrita);
    QDialog::showEvent(event);
    ui->Unidades->setFocus();
}

void TForm_Pendrive::aPendrive()
{
    const QString unidad = ui->Unidades->currentText();
    // The question shows the target as the drive text with kCarpetaPendrive appended directly:
    // "/media/usb/" gives "/media/usb/Databasefb", since listed drives already end in "/".
    if (!m_prompter.warningQuestion(QStringLiteral("ADVERTENCIA:\nSe copiara la carpeta [") + m_root.databaseFolder()
                                    + QStringLiteral("] a [") + unidad + consola::Seguridad::kCarpetaPendrive
                                    + QStringLiteral("] ¿Desea continuar?")))
        return;
    // The lambda captures unidad by reference, which is valid because Ejecutar calls it before
    // returning.
    consola::Ejecutar(m_prompter,
                      [&] { return consola::SeguridadActual(m_root, m_prompter).copiarAPendrive(unidad); });
}

void TForm_Pendrive::desdePendrive()
{
    const QString unidad = ui->Unidades->currentText();
    // This direction replaces the live database, so its warning says so rather than naming
    // folders.
    if (!m_prompter.warningQuestion(
            QStringLiteral("ADVERTENCIA:\nSe sobreescribira la base de datos actual. ¿Desea continuar?")))
        return;
    consola::Ejecutar(m_prompter,
                      [&] { return consola::SeguridadActual(m_root, m_prompter).copiarDesdePendrive(unidad); });
}

}  // namespace abarrix
