/*
 * Runs the tax, receipt and family maintenance screen over MantImpuestos, which holds the values
 * and does the checking and saving. cargar runs before each showing: it sets the mode, reloads the
 * data and enables the groups for that mode, and showEvent then places the first focus once. In
 * tax mode, Enter on each field asks m_mant to accept it, and refusar sends focus back to a
 * refused field. In family mode a button chooses one pending action, which Enter or Grabar carries
 * out; success closes the screen.
 */
#include "admin/ui/TMantImpuestos.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "sales/ui/TImpresionFact.h"
#include "ui_TMantImpuestos.h"

namespace abarrix {

namespace {
// Help page numbers for MostrarAyuda; the Ayuda button picks one by mode.
constexpr int AyudaImpuestos = 46;  // maintenance, taxes and receipts on the help map
constexpr int AyudaFamilias = 49;   // maintenance, families
}  // namespace

// The reload callback is moved into m_mant; this screen never calls it itself.
TMantImpuestos::TMantImpuestos(AppContext& ctx, std::function<void()> recargar, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMantImpuestos>()), m_mant(ctx, std::move(recargar))
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    setWindowTitle(QStringLiteral("El Abarrix v. 2008 - Mantención Impuestos y Boleta"));
    (new EnterNavigator(this))
        ->add(ui->ListaImpuestos)
        .add(ui->Porcentaje, [this] { return enterPorcentaje(); })
        .add(ui->Minimo, [this] { return refusar(ui->Minimo, m_mant.aceptarMinimo()); })
        .add(ui->NombreNegocio, [this] { return refusar(ui->NombreNegocio, m_mant.aceptarNombre()); })
        .add(ui->DireccionNegocio, [this] { return enterDireccion(); })
        .add(ui->ListaFamilias, [this] { return enterListaFamilias(); })
        .add(ui->EscribirFamilia, [this] { return enterFamilia(); })
        .add(ui->Grabar)
        .setCancelButton(ui->Terminar);
    // Choosing another tax shows its percentage from m_mant, replacing any text not yet accepted
    // in the box.
    connect(ui->ListaImpuestos, &QComboBox::currentIndexChanged, this,
            [this](int i) { ui->Porcentaje->setText(m_mant.porcentaje(i)); });
    // Each keystroke is passed to m_mant, so its copy follows the box even before Enter accepts
    // it.
    connect(ui->Minimo, &QLineEdit::textEdited, this, [this](const QString& t) { m_mant.editarMinimo(t); });
    connect(ui->NombreNegocio, &QLineEdit::textEdited, this, [this](const QString& t) { m_mant.editarNombre(t); });
    connect(ui->DireccionNegocio, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_mant.editarDireccion(t); });
    connect(ui->NuevaFamilia, &QPushButton::clicked, this, [this] { elegirAccion(Accion::Nueva); });
    connect(ui->ModificarFamilia, &QPushButton::clicked, this, [this] { elegirAccion(Accion::Modificar); });
    connect(ui->EliminarFamilia, &QPushButton::clicked, this, [this] { elegirAccion(Accion::Eliminar); });
    connect(ui->AjusteImpresion, &QPushButton::clicked, this, &TMantImpuestos::abrirImpresion);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantImpuestos::cancelar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TMantImpuestos::grabar);
    connect(ui->Salir, &QPushButton::clicked, this, &TMantImpuestos::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &TMantImpuestos::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] {
        MostrarAyuda(*this, m_ctx, m_modo == Modo::Familias ? AyudaFamilias : AyudaImpuestos);
    });
}

TMantImpuestos::~TMantImpuestos() = default;

// Clears the pending family action and sets m_abriendo so that the next showEvent places the
// focus.
void TMantImpuestos::cargar(Modo modo)
{
    m_modo = modo;
    m_accion = Accion::Ninguna;
    m_abriendo = true;
    // On a load error the screen is still filled, from whatever m_mant holds.
    try {
        m_mant.cargar();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    {
        // Blocked so clearing and refilling fire no currentIndexChanged. Adding items to the empty
        // box makes item 0 current silently, which is why the next lines set the index and item
        // 0's percentage themselves.
        const QSignalBlocker bloqueo(ui->ListaImpuestos);
        ui->ListaImpuestos->clear();
        ui->ListaImpuestos->addItems(m_mant.impuestos());
    }
    ui->ListaImpuestos->setCurrentIndex(m_mant.impuestos().isEmpty() ? -1 : 0);
    ui->Porcentaje->setText(m_mant.porcentaje(0));
    ui->Minimo->setText(m_mant.minimo());
    ui->NombreNegocio->setText(m_mant.nombre());
    ui->DireccionNegocio->setText(m_mant.direccion());
    llenarFamilias();
    ui->EscribirFamilia->clear();

    // Tax mode enables the tax and receipt groups; family mode enables only the family group.
    const bool impuestos = modo == Modo::Impuestos;
    ui->GrupoImpuestos->setEnabled(impuestos);
    ui->GrupoBoleta->setEnabled(impuestos);
    ui->GrupoFamilias->setEnabled(!impuestos);
    // The editing controls appear only when the context allows families to be edited; otherwise
    // the list is for viewing.
    for (QWidget* w : {static_cast<QWidget*>(ui->lblEscribirFamilia), static_cast<QWidget*>(ui->EscribirFamilia),
                       static_cast<QWidget*>(ui->NuevaFamilia), static_cast<QWidget*>(ui->ModificarFamilia),
                       static_cast<QWidget*>(ui->EliminarFamilia)})
        w->setVisible(m_ctx.FamiliasEditables);
}

void TMantImpuestos::llenarFamilias()
{
    ui->ListaFamilias->clear();
    ui->ListaFamilias->addItems(m_mant.familias());
    ui->ListaFamilias->setCurrentIndex(m_mant.familias().isEmpty() ? -1 : 0);
}

void TMantImpuestos::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    if (!m_abriendo)  // back from the help or the print layout: the focus stays
        return;
    m_abriendo = false;
    // First focus goes to the tax list, else to the New button when families are editable, else to
    // the family list.
    if (m_modo == Modo::Impuestos)
        ui->ListaImpuestos->setFocus();
    else if (m_ctx.FamiliasEditables)
        ui->NuevaFamilia->setFocus();
    else
        ui->ListaFamilias->setFocus();
}

// Puts focus back on a refused field and selects its text so typing replaces it. The verdict is
// returned unchanged so callers can branch on it.
bool TMantImpuestos::refusar(QWidget* campo, bool aceptado)
{
    if (!aceptado) {
        campo->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(campo))
            e->selectAll();
    }
    return aceptado;
}

// Sets the percentage of the tax selected in the list. When accepted, focus returns to the list
// for the next tax; false is returned either way, since focus was already moved here.
bool TMantImpuestos::enterPorcentaje()
{
    if (refusar(ui->Porcentaje, m_mant.fijarPorcentaje(ui->ListaImpuestos->currentIndex(), ui->Porcentaje->text())))
        ui->ListaImpuestos->setFocus();
    return false;
}

bool TMantImpuestos::enterDireccion()
{
    if (refusar(ui->DireccionNegocio, m_mant.aceptarDireccion()))
        ui->Grabar->setFocus();
    return false;
}

// Ignored outside family mode or while an action is pending: one action at a time, cleared only by
// cargar or done.
void TMantImpuestos::elegirAccion(Accion accion)
{
    if (m_modo != Modo::Familias || m_accion != Accion::Ninguna)
        return;
    m_accion = accion;
    ui->ListaFamilias->setFocus();
}

// New and Modify return true, letting Enter go on from the list; Delete acts on the selected
// family at once.
bool TMantImpuestos::enterListaFamilias()
{
    switch (m_accion) {
    case Accion::Nueva:
    case Accion::Modificar: return true;
    case Accion::Eliminar: grabarFamilia(); return false;
    case Accion::Ninguna: return false;
    }
    return false;
}

// When modifying, the selected family's name goes along with the entry; for a new family an empty
// string does.
bool TMantImpuestos::enterFamilia()
{
    const QString actual = m_accion == Accion::Modificar ? ui->ListaFamilias->currentText() : QString();
    if (refusar(ui->EscribirFamilia, m_mant.aceptarFamilia(ui->EscribirFamilia->text(), actual)))
        ui->Grabar->setFocus();
    return false;
}

// In family mode this carries out the pending action; in tax mode the screen closes only when
// m_mant.grabar reports success.
void TMantImpuestos::grabar()
{
    if (m_modo == Modo::Familias) {
        grabarFamilia();
        return;
    }
    if (m_mant.grabar())
        accept();
}

// A successful action closes the screen. On failure focus returns to the entry box, except after
// Delete, which uses no entry; with no pending action nothing is done.
void TMantImpuestos::grabarFamilia()
{
    const QString entrada = ui->EscribirFamilia->text();
    bool hecho = false;
    switch (m_accion) {
    case Accion::Nueva: hecho = m_mant.agregarFamilia(entrada); break;
    case Accion::Modificar: hecho = m_mant.renombrarFamilia(ui->ListaFamilias->currentText(), entrada); break;
    case Accion::Eliminar: hecho = m_mant.eliminarFamilia(ui->ListaFamilias->currentText()); break;
    case Accion::Ninguna: return;
    }
    if (hecho)
        accept();
    else if (m_accion != Accion::Eliminar)
        ui->EscribirFamilia->setFocus();
}

// Tax mode, or family mode with no action, only shows a notice. Modify and Delete ignore the
// button; only a new family asks before closing.
void TMantImpuestos::cancelar()
{
    if (m_modo == Modo::Impuestos || m_accion == Accion::Ninguna) {
        m_ctx.prompter.information(QStringLiteral("Reservado para uso futuro."));
        return;
    }
    if (m_accion != Accion::Nueva)
        return;
    if (m_ctx.prompter.question(QStringLiteral("Desea terminar el ingreso de la Nueva familia?")))
        reject();
    else
        ui->EscribirFamilia->setFocus();
}

// Created on first use and kept. Because m_abriendo is false on the way back, showEvent leaves the
// focus where it was.
void TMantImpuestos::abrirImpresion()
{
    if (!m_impresion)
        m_impresion = std::make_unique<TImpresionFact>(m_ctx, this);
    abrir(*m_impresion);
}

// Saves only in tax mode, only with unsaved changes and only if the operator agrees; the screen
// closes either way and the pending action is cleared.
void TMantImpuestos::done(int resultado)
{
    if (m_modo == Modo::Impuestos && m_mant.hayCambios()
        && m_ctx.prompter.question(QStringLiteral("Desea guardar antes de Salir?")))
        m_mant.guardar();
    m_accion = Accion::Ninguna;
    Pantalla::done(resultado);
}

}  // namespace abarrix
