/*
 * Runs the customer maintenance screen as a small mode machine over MantClientes. Its modes are
 * browsing, typing the RUT of a new customer, editing a new customer and modifying an existing
 * one. Nuevo opens the RUT box and an accepted RUT moves to editing, while Modificar and Eliminar
 * first pick a customer through the general search. In the edit modes, the Enter chain checks each
 * field as it is left. Grabar reads every field back into a Cliente, lets MantClientes name the
 * first wrong field, and saves. Cancelar, Salir and closing ask before leaving an edit, then
 * return to browsing with empty fields.
 */
#include "credit/ui/TMantClientes.h"

#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TMantClientes.h"

#include <QRegularExpression>

namespace abarrix {

using Campo = MantClientes::Campo;

namespace {
constexpr int AyudaClientes = 43;  // maintenance, customers on the help map
}

TMantClientes::TMantClientes(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMantClientes>()), m_mant(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    if (ctx.PuntosActivos)
        ui->lblFecha2->setText(QStringLiteral("Puntos:"));
    // Builds a validator for a code field. It passes when codigoAjeno is false for the trimmed
    // text against the RUT on screen, and otherwise refuses with texto.
    auto unico = [this](QLineEdit* e, const QString& texto) {
        return [this, e, texto] {
            return !m_mant.codigoAjeno(e->text().trimmed(), rutMostrado()) || refusar(e, texto);
        };
    };
    (new EnterNavigator(this))
        ->add(ui->IngRutBox, [this] { return enterRut(); })
        .add(ui->Nombre)
        .add(ui->Direccion)
        .add(ui->Fono)
        .add(ui->CodInterno,
             [this, unico] {
                 const QString c = ui->CodInterno->text().trimmed();
                 // The trimmed text is checked: a blank code, or one of 11 or more characters, is
                 // refused.
                 if (c.isEmpty() || c.size() > 10)
                     return refusar(ui->CodInterno,
                                    QStringLiteral("Código Cliente debe ser máximo 10 caracteres y no puede ser un "
                                                   "espacio en blanco. Por favor ingrese nuevamente."));
                 // The uniqueness validator is built and called at once, but only after the length
                 // check passes.
                 return unico(ui->CodInterno,
                              QStringLiteral("Código Interno ya asignado a otro cliente. Ingrese nuevamente."))();
             })
        .add(ui->CodBarra,
             unico(ui->CodBarra, QStringLiteral("Código de Barra ya asignado a otro cliente. Ingrese nuevamente.")))
        .add(ui->TipoCredito, [this] { return enterTipo(); })
        .add(ui->EstadoCredito, [this] { return enterEstado(); })
        .add(ui->DeuMaxBoleta,
             [this] {
                 return MantClientes::limiteValido(ui->DeuMaxBoleta->text())
                     || refusar(ui->DeuMaxBoleta,
                                QStringLiteral("Debe ingresar un valor de Deuda Máxima Boleta válido."));
             })
        .add(ui->DeuMaxLibreta,
             [this] {
                 return MantClientes::limiteValido(ui->DeuMaxLibreta->text())
                     || refusar(ui->DeuMaxLibreta,
                                QStringLiteral("Debe ingresar un valor de Deuda Máxima Libreta válido."));
             })
        .add(ui->FechaPago1)
        .add(ui->FechaPago2,
             [this] {
                 // An empty second date is stored as "0" rather than left blank.
                 if (ui->FechaPago2->text().trimmed().isEmpty())
                     ui->FechaPago2->setText(QStringLiteral("0"));
                 return true;
             })
        .add(ui->Grabar)
        .setCancelButton(ui->Salir);
    connect(ui->Nuevo, &QPushButton::clicked, this, &TMantClientes::nuevo);
    connect(ui->Modificar, &QPushButton::clicked, this, &TMantClientes::modificar);
    connect(ui->Eliminar, &QPushButton::clicked, this, &TMantClientes::eliminar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantClientes::cancelar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TMantClientes::grabar);
    connect(ui->Salir, &QPushButton::clicked, this, &TMantClientes::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &TMantClientes::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaClientes); });
    // The limits follow the credit kind however it is chosen: Enter, Tab, mouse or wheel.
    connect(ui->TipoCredito, &QComboBox::currentIndexChanged, this, [this] {
        // Outside the edit modes the limits stay disabled, even when mostrar changes the kind.
        if (m_modo == Modo::Nuevo || m_modo == Modo::Modificando)
            habilitarLimites();
    });
    // The screen starts in browsing mode, with the RUT box hidden and the fields locked.
    mostrarIngRut(false);
    editar(false);
}

// The RUT as stored, from the box that shows it with dots and dash.
QString TMantClientes::rutMostrado() const
{
    // Every dot and dash is removed; any other character stays.
    return ui->Rut->text().remove(QLatin1Char('.')).remove(QLatin1Char('-'));
}

void TMantClientes::mostrarIngRut(bool visible)
{
    ui->lblIngRut->setVisible(visible);
    ui->IngRutBox->setVisible(visible);
}

TMantClientes::~TMantClientes() = default;

// Always returns false, so a validator can end with || refusar(...) or return its value to stop
// the Enter chain.
bool TMantClientes::refusar(QWidget* campo, const QString& texto)
{
    m_ctx.prompter.information(texto);
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
    return false;
}

void TMantClientes::editar(bool editable)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->Nombre), static_cast<QWidget*>(ui->Direccion),
                       static_cast<QWidget*>(ui->Fono), static_cast<QWidget*>(ui->CodInterno),
                       static_cast<QWidget*>(ui->CodBarra), static_cast<QWidget*>(ui->TipoCredito),
                       static_cast<QWidget*>(ui->EstadoCredito), static_cast<QWidget*>(ui->FechaPago1),
                       static_cast<QWidget*>(ui->FechaPago2)})
        w->setEnabled(editable);
    // When editable, the limit boxes follow the credit kind; when locked, both are disabled.
    if (editable)
        habilitarLimites();
    else {
        ui->DeuMaxBoleta->setEnabled(false);
        ui->DeuMaxLibreta->setEnabled(false);
    }
}

void TMantClientes::habilitarLimites()
{
    const int tipo = ui->TipoCredito->currentIndex();
    ui->DeuMaxBoleta->setEnabled(MantClientes::usaBoleta(tipo));
    ui->DeuMaxLibreta->setEnabled(MantClientes::usaLibreta(tipo));
}

void TMantClientes::nuevo()
{
    // Works only from browsing. The message about having no customers is informational and does
    // not stop the new entry.
    if (m_modo != Modo::Navegando)
        return;
    if (!m_mant.hayClientes())
        m_ctx.prompter.information(QStringLiteral("No existen clientes ingresados al sistema."));
    m_modo = Modo::IngresandoRut;
    mostrar(Cliente{});
    ui->IngRutBox->clear();
    mostrarIngRut(true);
    ui->IngRutBox->setFocus();
}

bool TMantClientes::enterRut()
{
    // Dots, dashes, underscores and spaces are removed before aceptarRut sees the text.
    static const QRegularExpression separadores(QStringLiteral("[.\\-_ ]"));
    const QString texto = ui->IngRutBox->text().remove(separadores);
    const auto rut = m_mant.aceptarRut(texto);
    // On refusal the text is selected for retyping and the Enter chain does not move on.
    if (!rut) {
        ui->IngRutBox->selectAll();
        return false;
    }
    m_modo = Modo::Nuevo;
    Cliente c;
    c.rut = *rut;
    mostrar(c);
    ui->IngRutBox->clear();
    mostrarIngRut(false);
    editar(true);
    ui->Nombre->setFocus();
    // Returns false so the Enter chain does not advance from the now hidden box; focus has already
    // been moved to Nombre.
    return false;
}

std::optional<QString> TMantClientes::elegirCliente(const QString& titulo)
{
    // The search dialog is built on first use and reused after that.
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString rut;
    m_busqueda->buscar(LlamadorBusqueda::MantClientes, cancelada, rut, titulo);
    if (cancelada) {
        m_ctx.prompter.information(QStringLiteral("Ningún Cliente Elegido."));
        return std::nullopt;
    }
    return rut;
}

void TMantClientes::modificar()
{
    if (m_modo != Modo::Navegando)
        return;
    if (!m_mant.hayClientes()) {
        m_ctx.prompter.information(QStringLiteral("No existen Clientes ingresados en la Base."));
        return;
    }
    const auto rut = elegirCliente(QStringLiteral("Modificar - Busqueda Cliente"));
    if (!rut)
        return;
    // If the customer cannot be loaded, the screen stays in browsing mode.
    const auto c = m_mant.cargar(*rut);
    if (!c)
        return;
    mostrar(*c);
    m_modo = Modo::Modificando;
    editar(true);
    ui->Nombre->setFocus();
}

void TMantClientes::eliminar()
{
    if (m_modo != Modo::Navegando)
        return;
    if (!m_mant.hayClientes()) {
        m_ctx.prompter.information(QStringLiteral("No existen Clientes ingresados a la Base."));
        return;
    }
    const auto rut = elegirCliente(QStringLiteral("Eliminar - Busqueda Cliente"));
    if (!rut)
        return;
    // The chosen customer is shown before eliminar runs. The fields are emptied afterwards, and
    // the mode stays browsing.
    if (const auto c = m_mant.cargar(*rut))
        mostrar(*c);
    m_mant.eliminar(*rut);
    mostrar(Cliente{});
}

bool TMantClientes::abandonar(const QString& pregunta)
{
    if (!m_ctx.prompter.question(pregunta))
        return false;
    m_modo = Modo::Navegando;
    mostrar(Cliente{});
    mostrarIngRut(false);
    editar(false);
    return true;
}

void TMantClientes::cancelar()
{
    // Declining to leave a new entry keeps focus where it was; declining to leave a modification
    // sends focus back to Nombre.
    if (m_modo == Modo::IngresandoRut || m_modo == Modo::Nuevo)
        abandonar(QStringLiteral("Desea abandonar el Ingreso?"));
    else if (m_modo == Modo::Modificando && !abandonar(QStringLiteral("Desea abandonar la Modificación?")))
        ui->Nombre->setFocus();
}

bool TMantClientes::enterTipo()
{
    const int tipo = ui->TipoCredito->currentIndex();
    habilitarLimites();
    // The state follows the kind by index. With kind 3, the state and limits are skipped and focus
    // goes to the first date.
    ui->EstadoCredito->setCurrentIndex(tipo);
    if (tipo == 3) {
        ui->FechaPago1->setFocus();
        return false;
    }
    return true;
}

bool TMantClientes::enterEstado()
{
    const int tipo = ui->TipoCredito->currentIndex();
    // mensajePar gives the refusal text for a kind and a state that do not fit together; it is
    // empty when they fit.
    const QString par = MantClientes::mensajePar(tipo, ui->EstadoCredito->currentIndex());
    if (!par.isEmpty())
        return refusar(ui->EstadoCredito, par);
    if (MantClientes::usaBoleta(tipo))
        ui->DeuMaxBoleta->setFocus();
    else if (MantClientes::usaLibreta(tipo))
        ui->DeuMaxLibreta->setFocus();
    else
        ui->FechaPago1->setFocus();
    // Returns false because focus has already moved here to the next field that applies, skipping
    // disabled limit boxes.
    return false;
}

void TMantClientes::grabar()
{
    if (m_modo != Modo::Nuevo && m_modo != Modo::Modificando)
        return;
    const Cliente c = leer();
    // The first wrong field named by verificar takes focus, and nothing is saved.
    if (const Campo campo = m_mant.verificar(c); campo != Campo::Ninguno) {
        enfocar(campo);
        return;
    }
    if (!m_mant.grabar(c, m_modo == Modo::Nuevo))
        return;  // told; the record stays in its edit state
    m_modo = Modo::Navegando;
    editar(false);
    ui->Nuevo->setFocus();
}

Cliente TMantClientes::leer() const
{
    Cliente c;
    // The RUT is read from the display box, because the RUT entry box is emptied once the RUT is
    // accepted.
    c.rut = rutMostrado();
    c.nombre = ui->Nombre->text();
    c.direccion = ui->Direccion->text();
    c.fono = ui->Fono->text();
    c.codInterno = ui->CodInterno->text();
    c.codBarra = ui->CodBarra->text();
    c.tipoCredito = ui->TipoCredito->currentIndex();
    c.estadoCredito = ui->EstadoCredito->currentIndex();
    // The limits stay as text here; limiteValido and verificar are what judge them.
    c.deuMaxBoleta = ui->DeuMaxBoleta->text();
    c.deuMaxLibreta = ui->DeuMaxLibreta->text();
    c.fechaPago1 = ui->FechaPago1->text();
    c.fechaPago2 = ui->FechaPago2->text();
    return c;
}

void TMantClientes::mostrar(const Cliente& c)
{
    // The RUT is formatted for display, and rutMostrado undoes that formatting when the fields are
    // read back.
    ui->Rut->setText(FormatoRut(c.rut));
    ui->Nombre->setText(c.nombre);
    ui->Direccion->setText(c.direccion);
    ui->Fono->setText(c.fono);
    ui->CodInterno->setText(c.codInterno);
    ui->CodBarra->setText(c.codBarra);
    // Setting the kind fires currentIndexChanged, which changes the limit boxes only in the edit
    // modes.
    ui->TipoCredito->setCurrentIndex(c.tipoCredito);
    ui->EstadoCredito->setCurrentIndex(c.estadoCredito);
    ui->DeuMaxBoleta->setText(c.deuMaxBoleta);
    ui->DeuMaxLibreta->setText(c.deuMaxLibreta);
    ui->FechaPago1->setText(c.fechaPago1);
    ui->FechaPago2->setText(c.fechaPago2);
}

void TMantClientes::enfocar(Campo campo)
{
    QWidget* w = nullptr;
    switch (campo) {
    case Campo::Nombre: w = ui->Nombre; break;
    case Campo::Direccion: w = ui->Direccion; break;
    case Campo::Fono: w = ui->Fono; break;
    case Campo::CodInterno: w = ui->CodInterno; break;
    case Campo::CodBarra: w = ui->CodBarra; break;
    case Campo::TipoCredito: w = ui->TipoCredito; break;
    case Campo::EstadoCredito: w = ui->EstadoCredito; break;
    case Campo::DeuMaxBoleta: w = ui->DeuMaxBoleta; break;
    case Campo::DeuMaxLibreta: w = ui->DeuMaxLibreta; break;
    case Campo::FechaPago1: w = ui->FechaPago1; break;
    case Campo::FechaPago2: w = ui->FechaPago2; break;
    // Ninguno sets no focus. Every other value assigns w, so the setFocus below always has a
    // widget.
    case Campo::Ninguno: return;
    }
    w->setFocus();
}

void TMantClientes::done(int resultado)
{
    // Closing from any edit mode asks first. Answering no keeps the screen open in its current
    // mode.
    if (m_modo == Modo::IngresandoRut || m_modo == Modo::Nuevo) {
        if (!abandonar(QStringLiteral("Desea abandonar el Ingreso del Nuevo Cliente?")))
            return;
    } else if (m_modo == Modo::Modificando && !abandonar(QStringLiteral("Desea abandonar la Modificación del Cliente?"))) {
        return;
    }
    Pantalla::done(resultado);
}

}  // namespace abarrix
