/*
 * Screen that assigns a PC and a printer to a register. It lists the registers from the database
 * and shows the chosen one's current PC and printer read-only. Every known PC and printer is
 * offered as the new value. Aceptar writes the choice through AsignarCaja and closes the screen
 * only when the result is done.
 */
#include "console/ui/TFormCajas.h"

#include "foundation/APICaja.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/Pantalla.h"
#include "ui_TFormCajas.h"

namespace abarrix {

TFormCajas::TFormCajas(const platform::DataRoot& root, Prompter& prompter, QWidget* parent)
    : PantallaConfiguracion(root, prompter, parent), ui(std::make_unique<Ui::TFormCajas>())
{
    ui->setupUi(this);
    MarcarEditable(ui->PC, false);
    MarcarEditable(ui->Imp, false);
    if (conectada()) {
        // A failed ListaCajas, an empty optional, leaves the lists empty instead of stopping the
        // screen.
        for (const TEntidadCaja& caja : ListaCajas(m_db).value_or(QList<TEntidadCaja>{})) {
            ui->Caja->addItem(caja.nombre);
            ui->NuevoPC->addItem(caja.nombrePC);
        }
        leer([this] { ui->NuevaImpresora->addItems(consola::Impresoras(m_db)); });
        // No new PC or printer is preselected, so the user must pick both.
        ui->NuevoPC->setCurrentIndex(-1);
        ui->NuevaImpresora->setCurrentIndex(-1);
        mostrarCaja();
    }
    // Connected only after the list is filled, so adding registers does not call mostrarCaja for
    // each one; the single call above shows the first.
    connect(ui->Caja, &QComboBox::currentIndexChanged, this, &TFormCajas::mostrarCaja);
    connect(ui->Aceptar, &QPushButton::clicked, this, &TFormCajas::aceptar);
    connect(ui->Terminar, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new EnterNavigator(this);
    keys->add(ui->Caja).add(ui->NuevoPC).add(ui->NuevaImpresora).add(ui->Terminar);
    keys->setCancelButton(ui->Terminar);
}

TFormCajas::~TFormCajas() = default;

void TFormCajas::mostrarCaja()
{
    const QString caja = ui->Caja->currentText();
    leer([&] {
        ui->PC->setText(consola::PCDeCaja(m_db, caja));
        ui->Imp->setText(consola::ImpresoraDeCaja(m_db, caja));
    });
}

void TFormCajas::aceptar()
{
    if (aplicar([this] {
            return consola::AsignarCaja(m_db, ui->Caja->currentText(), ui->NuevoPC->currentText(),
                                        ui->NuevaImpresora->currentText());
        }).hecho)
        accept();
}

}  // namespace abarrix
