/*
 * Runs the supplier maintenance dialog as a small state machine in m_modo. Navegando shows only
 * the buttons, IngresandoRut waits for a RUT in IngRutBox, and Nuevo or Modificando show the Datos
 * panel for editing. Buttons and the Enter chain move between these states, while MantProveedores
 * accepts RUTs and loads, checks, stores and deletes records. When opened from a purchase through
 * prepararDesdeCompra, the RUT is accepted automatically, the dialog closes after storing or
 * giving up, and any supplier it created is left in m_creado. Every close passes through done,
 * which asks before an unfinished entry or change is dropped.
 */
#include "catalogue/ui/TMantProveedores.h"

#include "catalogue/ui/EntradaCompra.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TMantProveedores.h"

#include <QRegularExpression>

namespace abarrix {

using Campo = MantProveedores::Campo;

namespace {
constexpr int AyudaProveedores = 42;

// The RUT box shows dots, a hyphen and blanks that are not part of the RUT.
QString sinSeparadores(QString texto)
{
    // Compiled once and reused. It strips dots, hyphens, underscores and spaces, so "12.345.678-9"
    // becomes "123456789".
    static const QRegularExpression separadores(QStringLiteral("[.\\-_ ]"));
    return texto.remove(separadores);
}
}

TMantProveedores::TMantProveedores(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TMantProveedores>()), m_mant(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    marcarCajasDeLectura(this);
    (new EnterNavigator(this))
        ->add(ui->IngRutBox, [this] { return enterRut(); })
        .add(ui->Razon)
        .add(ui->Nombre)
        .add(ui->Rubro)
        .add(ui->Giro)
        .add(ui->Direccion)
        .add(ui->Fono)
        .add(ui->Fax)
        .add(ui->Contacto)
        .add(ui->Grabar)
        .setCancelButton(ui->Salir);
    connect(ui->Nuevo, &QPushButton::clicked, this, &TMantProveedores::nuevo);
    connect(ui->Modificar, &QPushButton::clicked, this, &TMantProveedores::modificar);
    connect(ui->Eliminar, &QPushButton::clicked, this, &TMantProveedores::eliminar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TMantProveedores::cancelar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TMantProveedores::grabar);
    connect(ui->Salir, &QPushButton::clicked, this, &TMantProveedores::reject);
    connect(ui->Terminar, &QPushButton::clicked, this, &TMantProveedores::reject);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaProveedores); });
    // The RUT box is visible only while a new RUT is awaited, and the data panel only while a
    // record is open, so the screen starts with both hidden.
    ui->IngRutBox->hide();
    editar(false);
}

TMantProveedores::~TMantProveedores() = default;

void TMantProveedores::editar(bool visible)
{
    ui->Datos->setVisible(visible);
}

QLineEdit* TMantProveedores::campo(Campo c) const
{
    // Maps a field reported by MantProveedores::verificar to its edit box. Ninguno gives nullptr;
    // grabar never asks for it, because it only looks up a field that failed.
    switch (c) {
    case Campo::Razon: return ui->Razon;
    case Campo::Nombre: return ui->Nombre;
    case Campo::Rubro: return ui->Rubro;
    case Campo::Giro: return ui->Giro;
    case Campo::Direccion: return ui->Direccion;
    case Campo::Fono: return ui->Fono;
    case Campo::Fax: return ui->Fax;
    case Campo::Contacto: return ui->Contacto;
    case Campo::Ninguno: break;
    }
    return nullptr;
}

void TMantProveedores::nuevo()
{
    // New, Modify and Delete are ignored while an entry or change is under way, so only one record
    // is open at a time.
    if (m_modo != Modo::Navegando)
        return;
    m_modo = Modo::IngresandoRut;
    // Empties the form so values from the previous record are not shown while the new RUT is
    // typed.
    mostrar(Proveedor{});
    ui->IngRutBox->clear();
    ui->IngRutBox->show();
    ui->IngRutBox->setFocus();
}

bool TMantProveedores::enterRut()
{
    // Returns false in every case. aceptarRut places the focus itself, back on the RUT box when
    // the RUT is refused or on Razon when it is accepted.
    aceptarRut(sinSeparadores(ui->IngRutBox->text()));
    return false;
}

void TMantProveedores::aceptarRut(const QString& texto)
{
    const auto rut = m_mant.aceptarRut(texto);
    // An empty result means MantProveedores refused the RUT. The text is selected so that the next
    // keystroke replaces it.
    if (!rut) {
        ui->IngRutBox->setFocus();
        ui->IngRutBox->selectAll();
        return;
    }
    m_modo = Modo::Nuevo;
    Proveedor p;
    p.rut = *rut;
    mostrar(p);
    ui->IngRutBox->clear();
    ui->IngRutBox->hide();
    editar(true);
    ui->Razon->setFocus();
}

void TMantProveedores::prepararDesdeCompra(const QString& rut)
{
    m_desdeCompra = true;
    // Cleared so creado() reports nothing from an earlier showing if this one ends without
    // storing.
    m_creado.reset();
    m_modo = Modo::IngresandoRut;
    mostrar(Proveedor{});
    ui->IngRutBox->show();
    // The entry box holds eight digit positions and the check character.
    const QString texto = rut.trimmed().toUpper();
    // The last character is the check character, and the rest is padded on the left with zeros:
    // "1234567k" gives "01234567K". Longer digit runs are not cut.
    ui->IngRutBox->setText(texto.left(texto.size() - 1).rightJustified(8, QLatin1Char('0')) + texto.right(1));
    // Queued, so the RUT is accepted once control returns to an event loop, such as the one of the
    // dialog being opened, rather than during this call.
    QMetaObject::invokeMethod(this, [this] { aceptarRut(sinSeparadores(ui->IngRutBox->text())); },
                              Qt::QueuedConnection);
}

std::optional<QString> TMantProveedores::elegir(const QString& vacio, const QString& titulo, const QString& ninguno)
{
    try {
        // A database error is shown and handled like an empty table: no RUT is returned.
        if (!m_mant.hayProveedores()) {
            m_ctx.prompter.information(vacio);
            return std::nullopt;
        }
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return std::nullopt;
    }
    // The search dialog is created on first use and kept for later searches.
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString rut;
    m_busqueda->buscar(LlamadorBusqueda::MantProveedores, cancelada, rut, titulo);
    if (cancelada) {
        m_ctx.prompter.information(ninguno);
        return std::nullopt;
    }
    return rut;
}

void TMantProveedores::modificar()
{
    if (m_modo != Modo::Navegando)
        return;
    const auto rut = elegir(QStringLiteral("No existen Proveedores ingresados en la Base."),
                            QStringLiteral("Modificar - Busqueda Proveedor"), QStringLiteral("Ningún Proveedor Elegido"));
    if (!rut)
        return;
    const auto p = m_mant.cargar(*rut);
    // If nothing loads, the screen stays in Navegando with the panel hidden.
    if (!p)
        return;
    mostrar(*p);
    m_modo = Modo::Modificando;
    editar(true);
    ui->Razon->setFocus();
}

void TMantProveedores::eliminar()
{
    if (m_modo != Modo::Navegando)
        return;
    const auto rut = elegir(QStringLiteral("No existen Proveedores ingresados a la Base."),
                            QStringLiteral("Eliminar - Busqueda Proveedor"), QStringLiteral("Ningún Proveedor Elegido."));
    if (!rut)
        return;
    // The record is shown and the panel opened, then the deletion is requested and the form is
    // emptied and hidden again. m_modo is never changed here, so the screen stays in Navegando.
    if (const auto p = m_mant.cargar(*rut))
        mostrar(*p);
    editar(true);
    m_mant.eliminar(*rut);
    mostrar(Proveedor{});
    editar(false);
}

bool TMantProveedores::abandonar(const QString& pregunta)
{
    // On No nothing changes and the caller keeps its edit state. On Yes the screen returns to
    // Navegando with an empty, hidden form.
    if (!m_ctx.prompter.question(pregunta))
        return false;
    m_modo = Modo::Navegando;
    mostrar(Proveedor{});
    ui->IngRutBox->clear();
    ui->IngRutBox->hide();
    editar(false);
    return true;
}

void TMantProveedores::cancelar()
{
    // From a purchase, giving up the entry closes the dialog as Rejected. abandonar has already
    // set Navegando, so done does not ask a second time.
    if (m_modo == Modo::IngresandoRut || m_modo == Modo::Nuevo) {
        const bool esperandoRut = m_modo == Modo::IngresandoRut;
        if (abandonar(QStringLiteral("Desea abandonar el Ingreso?"))) {
            if (m_desdeCompra)
                done(Rejected);
            else
                ui->Terminar->setFocus();
        } else if (esperandoRut) {
            ui->IngRutBox->setFocus();
        }
    } else if (m_modo == Modo::Modificando && !abandonar(QStringLiteral("Desea abandonar la Modificación?"))) {
        ui->Razon->setFocus();
    }
}

void TMantProveedores::grabar()
{
    if (m_modo != Modo::Nuevo && m_modo != Modo::Modificando)
        return;
    const Proveedor p = leer();
    // The first field that fails verification gets the focus, and nothing is stored.
    if (const Campo c = m_mant.verificar(p); c != Campo::Ninguno) {
        campo(c)->setFocus();
        return;
    }
    // The flag is true only in Nuevo mode, which separates a first store from a change to an
    // existing supplier.
    const bool grabado = m_mant.grabar(p, m_modo == Modo::Nuevo);
    if (!grabado && !m_desdeCompra)
        return;  // told; the record stays in its edit state
    // From a purchase, even a failed store ends the showing, which then closes as Rejected with
    // m_creado empty. Navegando is set first so that done does not ask to abandon.
    m_modo = Modo::Navegando;
    editar(false);
    if (m_desdeCompra) {
        if (grabado)
            m_creado = p;
        done(grabado ? Accepted : Rejected);
        return;
    }
    ui->Salir->setFocus();
}

Proveedor TMantProveedores::leer() const
{
    // Brace-initialised by position, so this order must follow Proveedor's member order: rut,
    // razon, nombre, rubro, giro, direccion, fono, fax, contacto.
    return {ui->Rut->text(), ui->Razon->text(), ui->Nombre->text(), ui->Rubro->text(), ui->Giro->text(),
            ui->Direccion->text(), ui->Fono->text(), ui->Fax->text(), ui->Contacto->text()};
}

void TMantProveedores::mostrar(const Proveedor& p)
{
    ui->Rut->setText(p.rut);
    ui->Razon->setText(p.razon);
    ui->Nombre->setText(p.nombre);
    ui->Rubro->setText(p.rubro);
    ui->Giro->setText(p.giro);
    ui->Direccion->setText(p.direccion);
    ui->Fono->setText(p.fono);
    ui->Fax->setText(p.fax);
    ui->Contacto->setText(p.contacto);
}

void TMantProveedores::done(int resultado)
{
    // Salir, Terminar and cancelar from a purchase all end here. An open entry or change must be
    // abandoned first; otherwise the dialog stays open.
    if (m_modo == Modo::IngresandoRut || m_modo == Modo::Nuevo) {
        if (!abandonar(QStringLiteral("Desea abandonar el Ingreso del Nuevo Proveedor?"))) {
            if (m_modo == Modo::IngresandoRut)
                ui->IngRutBox->setFocus();
            return;
        }
    } else if (m_modo == Modo::Modificando
               && !abandonar(QStringLiteral("Desea abandonar la Modificación del Proveedor?"))) {
        return;
    }
    // Reset so the next showing behaves as the plain maintenance screen unless prepararDesdeCompra
    // is called again.
    m_desdeCompra = false;
    Pantalla::done(resultado);
}

}  // namespace abarrix
