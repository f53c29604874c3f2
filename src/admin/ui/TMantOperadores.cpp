/*
 * Runs operator maintenance, and an operator's own password change, as one screen driven by
 * m_modo. From Navegando, Nuevo goes to IngresandoLogin and, once MantOperadores accepts the
 * login, to Nuevo; Modificar goes to Modificando; the password change starts in CambioClave.
 * editar enables the fields each mode allows, MantOperadores checks and writes the data, and
 * m_clave steps through the password entry until it reports Confirmada. preparar must run before
 * each showing, because showEvent does its first-time setup only after preparar sets m_abriendo.
 * navegar returns to a blank, hidden record after each finished or abandoned operation.
 */
#include "admin/ui/TMantOperadores.h"

#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TMantOperadores.h"

#include <QRegularExpression>

namespace abarrix {

using Campo = MantOperadores::Campo;

namespace {
constexpr int AyudaOperadores = 44;   // maintenance, operators on the help map
constexpr int AyudaCambioClave = 45;  // maintenance, password change
// Input mask: two, three and three required digits with literal dots and a dash, then one optional
// character, blanks shown as _, as in 12.345.678-K.
const QString kMascaraRut = QStringLiteral("99\\.999\\.999\\-x;_");
}  // namespace

// Starts in Navegando with the data hidden, before any preparar.
TMantOperadores::TMantOperadores(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMantOperadores>()), m_mant(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    (new EnterNavigator(this))
        ->add(ui->Usuario, [this] { return enterLogin(); })
        .add(ui->Rut, [this] { return enterRut(); })
        .add(ui->Nombre)
        .add(ui->Direccion)
        .add(ui->Fono)
        .add(ui->TipoAcceso)
        .add(ui->EstadoAcceso)
        .add(ui->Clave, [this] { return enterClave(); })
        .add(ui->Grabar)
        .setCancelButton(ui->Terminar);
    // Editing an operator keeps the stored password until the first keystroke in Clave. That
    // keystroke restarts the password steps; later keystrokes do not.
    connect(ui->Clave, &QLineEdit::textEdited, this, [this] {
        if (m_modo == Modo::Modificando && !m_claveTocada) {
            m_claveTocada = true;
            m_clave.reiniciar();
        }
    });
    connect(ui->Nuevo, &QPushButton::clicked, this, &TMantOperadores::nuevo);
    connect(ui->Modificar, &QPushButton::clicked, this, &TMantOperadores::modificar);
    connect(ui->Eliminar, &QPushButton::clicked, this, &TMantOperadores::eliminar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantOperadores::cancelar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TMantOperadores::grabar);
    connect(ui->Salir, &QPushButton::clicked, this, &TMantOperadores::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &TMantOperadores::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] {
        MostrarAyuda(*this, m_ctx, m_cambioClave ? AyudaCambioClave : AyudaOperadores);
    });
    navegar();
}

TMantOperadores::~TMantOperadores() = default;

// The access types offered depend on the current operator's privilege, so they are refilled on
// every opening.
void TMantOperadores::preparar(bool cambioClave)
{
    m_cambioClave = cambioClave;
    m_abriendo = true;
    setWindowTitle(cambioClave ? QStringLiteral("Vendalia - Cambio Clave")
                               : QStringLiteral("El Abarrix v. 2004 - Mantención Operadores"));
    ui->TipoAcceso->clear();
    ui->TipoAcceso->addItems(MantOperadores::tiposAcceso(m_ctx.PrivilegioActual));
}

void TMantOperadores::showEvent(QShowEvent* event)
{
    Pantalla::showEvent(event);
    // Shown again after the help: the work in progress goes on.
    if (!m_abriendo)
        return;
    m_abriendo = false;
    navegar();
    // Changing one's own password hides the record buttons, leaving Clave and the closing buttons.
    for (QWidget* b : {ui->Nuevo, ui->Modificar, ui->Eliminar, ui->Cancelar, ui->Grabar})
        b->setVisible(!m_cambioClave);
    if (m_cambioClave)
        iniciarCambioClave();
    else
        ui->Nuevo->setFocus();
}

// Clears all per-operation state and sets m_clave back to keeping the stored password.
void TMantOperadores::navegar()
{
    m_modo = Modo::Navegando;
    m_rutValidado = false;
    m_claveTocada = false;
    m_clave.conservar();
    mostrar(Operador{});
    editar(false);
}

// The visible argument shows or hides the data panel, while editability follows m_modo: Usuario
// only while a new login is typed, Rut until it is validated, and Clave also in CambioClave.
void TMantOperadores::editar(bool visible)
{
    ui->Datos->setVisible(visible);
    const bool datos = m_modo == Modo::Nuevo || m_modo == Modo::Modificando;
    MarcarEditable(ui->Usuario, m_modo == Modo::IngresandoLogin);
    MarcarEditable(ui->Rut, datos && !m_rutValidado);
    for (QWidget* w : {static_cast<QWidget*>(ui->Nombre), static_cast<QWidget*>(ui->Direccion),
                       static_cast<QWidget*>(ui->Fono), static_cast<QWidget*>(ui->TipoAcceso),
                       static_cast<QWidget*>(ui->EstadoAcceso)})
        w->setEnabled(datos);
    ui->Rut->setEnabled(datos);
    ui->Clave->setEnabled(datos || m_modo == Modo::CambioClave);
}

// A null string turns on the mask for typing a RUT; a stored RUT is shown as saved, without the
// mask.
void TMantOperadores::fijarRut(const QString& guardado)
{
    ui->Rut->setInputMask(guardado.isNull() ? kMascaraRut : QString());
    ui->Rut->setText(guardado);
    ui->Rut->setCursorPosition(0);  // typing starts at the first digit of the mask
}

void TMantOperadores::mostrar(const Operador& o)
{
    ui->Usuario->setText(o.usuario);
    // An empty but non-null RUT becomes a null QString, so the mask comes on.
    fijarRut(o.rut.isEmpty() ? QString() : o.rut);
    ui->Nombre->setText(o.nombre);
    ui->Direccion->setText(o.direccion);
    ui->Fono->setText(o.fono);
    // A level past the end of the offered types selects nothing: privilegio 3 with two types gives
    // -1.
    ui->TipoAcceso->setCurrentIndex(o.privilegio < ui->TipoAcceso->count() ? o.privilegio : -1);
    ui->EstadoAcceso->setCurrentIndex(o.estado);
    ui->Clave->clear();
}

Operador TMantOperadores::leer() const
{
    // The RUT is read only once validated; otherwise a null string is passed on.
    return Operador{ui->Usuario->text(),     m_rutValidado ? ui->Rut->text() : QString(),
                    ui->Nombre->text(),      ui->Direccion->text(),
                    ui->Fono->text(),        ui->TipoAcceso->currentIndex(),
                    ui->EstadoAcceso->currentIndex()};
}

void TMantOperadores::nuevo()
{
    if (m_modo != Modo::Navegando || m_cambioClave)
        return;
    m_modo = Modo::IngresandoLogin;
    mostrar(Operador{});
    editar(true);
    ui->Usuario->setFocus();
}

// Outside IngresandoLogin, Enter just passes on. An accepted login moves to Nuevo with fresh
// password steps and the first access type and state selected.
bool TMantOperadores::enterLogin()
{
    if (m_modo != Modo::IngresandoLogin)
        return true;
    if (!m_mant.aceptarLogin(ui->Usuario->text())) {
        ui->Usuario->selectAll();
        return false;
    }
    m_modo = Modo::Nuevo;
    m_rutValidado = false;
    m_clave.reiniciar();
    ui->TipoAcceso->setCurrentIndex(0);
    ui->EstadoAcceso->setCurrentIndex(0);
    editar(true);
    ui->Rut->setFocus();
    return false;
}

// Separators and mask blanks are stripped before checking, so "12.345.678-K" becomes "12345678K".
// The RUT returned by aceptarRut is shown unmasked, and the field is no longer editable.
bool TMantOperadores::enterRut()
{
    if (m_rutValidado)
        return true;
    static const QRegularExpression separadores(QStringLiteral("[.\\-_ ]"));
    const auto rut = m_mant.aceptarRut(ui->Rut->text().remove(separadores));
    if (!rut) {
        ui->Rut->selectAll();
        return false;
    }
    m_rutValidado = true;
    fijarRut(*rut);
    editar(true);
    return true;
}

// A password is asked for a new operator, a password change, or an edit whose Clave was typed in.
// Each step short of Confirmada clears the box for the next entry.
bool TMantOperadores::enterClave()
{
    const bool pide = m_modo == Modo::Nuevo || m_modo == Modo::CambioClave
        || (m_modo == Modo::Modificando && m_claveTocada);
    if (!pide)
        return true;
    const ConfirmacionClave::Paso paso = m_clave.entrar(m_ctx, ui->Clave->text());
    if (paso != ConfirmacionClave::Paso::Confirmada) {
        ui->Clave->clear();
        return false;
    }
    if (m_modo != Modo::CambioClave)
        return true;
    // Saves the confirmed password for the logged-in operator; success closes the screen, failure
    // clears the box for another try.
    if (m_mant.cambiarClave(m_ctx.UsuarioActual, m_clave.nueva()))
        accept();
    else
        ui->Clave->clear();
    return false;
}

// The search screen is made on first use and kept. cancelada starts true, so a search that sets
// nothing counts as cancelled.
std::optional<QString> TMantOperadores::elegirOperador(const QString& titulo)
{
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString usuario;
    m_busqueda->buscar(LlamadorBusqueda::MantOperadores, cancelada, usuario, titulo);
    if (cancelada) {
        m_ctx.prompter.information(QStringLiteral("Ningún Usuario Elegido."));
        return std::nullopt;
    }
    return usuario;
}

void TMantOperadores::modificar()
{
    if (m_modo != Modo::Navegando || m_cambioClave)
        return;
    if (!m_mant.hayOperadores()) {
        m_ctx.prompter.information(QStringLiteral("No existen Usuarios Ingresados en la Base."));
        return;
    }
    const auto usuario = elegirOperador(QStringLiteral("Modificar - Busqueda Usuario"));
    if (!usuario)
        return;
    const auto o = m_mant.cargar(*usuario);
    // Stops without a message when the chosen operator cannot be loaded or puedeEditar refuses it.
    if (!o || !m_mant.puedeEditar(*o))
        return;
    m_modo = Modo::Modificando;
    m_rutValidado = !o->rut.isEmpty();  // an account made without one (the first owner) gets it now
    m_claveTocada = false;
    m_clave.conservar();
    mostrar(*o);
    editar(true);
    ui->Nombre->setFocus();
}

void TMantOperadores::eliminar()
{
    if (m_modo != Modo::Navegando || m_cambioClave)
        return;
    if (!m_mant.hayOperadores()) {
        m_ctx.prompter.information(QStringLiteral("No existen Operadores ingresados a la Base."));
        return;
    }
    if (const auto usuario = elegirOperador(QStringLiteral("Eliminar - Busqueda Usuario")))
        m_mant.eliminar(*usuario);
    // Whatever the outcome, the screen returns to Navegando.
    navegar();
}

void TMantOperadores::cancelar()
{
    // There is nothing to abandon while browsing or changing one's own password.
    if (m_cambioClave || m_modo == Modo::Navegando)
        return;
    // True for IngresandoLogin and Nuevo. Declining keeps the work, and when modifying, focus
    // returns to Nombre.
    const bool ingreso = m_modo != Modo::Modificando;
    if (m_ctx.prompter.question(ingreso ? QStringLiteral("Desea abandonar el Ingreso?")
                                        : QStringLiteral("Desea abandonar la Modificación?"))) {
        navegar();
        ui->Terminar->setFocus();
    } else if (!ingreso) {
        ui->Nombre->setFocus();
    }
}

void TMantOperadores::grabar()
{
    if (m_modo != Modo::Nuevo && m_modo != Modo::Modificando)
        return;
    const Operador o = leer();
    // verificar names the first field it refuses, and that field gets the focus.
    if (const Campo campo = m_mant.verificar(o, m_rutValidado, m_clave.confirmada()); campo != Campo::Ninguno) {
        enfocar(campo);
        return;
    }
    // The record counts as new only in Nuevo; the new password goes along with whether it was
    // confirmed.
    if (!m_mant.grabar(o, m_modo == Modo::Nuevo, m_clave.nueva(), m_clave.confirmada(), m_rutValidado))
        return;  // told; the row stays in its edit state
    navegar();
    ui->Salir->setFocus();
}

void TMantOperadores::iniciarCambioClave()
{
    // If the logged-in operator cannot be loaded, the operator is told and focus goes to Terminar.
    const auto o = m_mant.cargar(m_ctx.UsuarioActual);
    if (!o) {
        m_ctx.prompter.information(QStringLiteral("Problema con base de Operadores"));
        ui->Terminar->setFocus();
        return;
    }
    m_modo = Modo::CambioClave;
    mostrar(*o);
    m_clave.reiniciar();
    editar(true);
    ui->Clave->setFocus();
}

void TMantOperadores::enfocar(Campo campo)
{
    QWidget* w = nullptr;
    switch (campo) {
    case Campo::Nombre: w = ui->Nombre; break;
    case Campo::Rut: w = ui->Rut; break;
    case Campo::Fono: w = ui->Fono; break;
    case Campo::Clave: w = ui->Clave; break;
    case Campo::Direccion: w = ui->Direccion; break;
    case Campo::TipoAcceso: w = ui->TipoAcceso; break;
    case Campo::Ninguno: return;
    }
    w->setFocus();
}

// Closing while entering or modifying asks first, and a no keeps the screen open; a password
// change closes without asking. navegar then clears the record so the next opening starts blank.
void TMantOperadores::done(int resultado)
{
    if (m_modo == Modo::IngresandoLogin) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea abandonar el Ingreso?")))
            return;
    } else if (m_modo == Modo::Nuevo || m_modo == Modo::Modificando) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea terminar la operación actual?")))
            return;
    }
    navegar();
    Pantalla::done(resultado);
}

}  // namespace abarrix
