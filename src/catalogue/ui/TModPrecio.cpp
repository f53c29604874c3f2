/*
 * Lets the user pick a product by code or by search, then edit its cost, margin and sale price.
 * Changing cost or margin recomputes the price, and changing the price recomputes the margin. The
 * working copy lives in m_producto, which editar loads or clears together with the form. Stock
 * limits chosen through TIngresoStock wait in m_limites until ModPrecio stores them with the
 * product. Opened from the margin list through prepararDesdeLista, the screen loads the given
 * product on its own and closes after saving or cancelling, and done asks before a loaded product
 * is dropped.
 */
#include "catalogue/ui/TModPrecio.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/ui/TIngresoStock.h"
#include "catalogue/ui/EntradaCompra.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ui/Keyboard.h"
#include "foundation/ui/TAyuda.h"
#include "foundation/ui/TBusquedaGral.h"
#include "ui_TModPrecio.h"

namespace abarrix {

namespace {
constexpr int AyudaPrecios = 22;
}

TModPrecio::TModPrecio(AppContext& ctx, QWidget* parent)
    : Pantalla(parent), m_ctx(ctx), ui(std::make_unique<Ui::TModPrecio>()), m_mod(ctx)
{
    ui->setupUi(this);
    PrepararPantalla(this, ctx);
    marcarCajasDeLectura(this);
    (new EnterNavigator(this))
        ->add(ui->Codigo, [this] { return enterCodigo(); })
        .add(ui->Costo, [this] { return enterCostoMargen(ui->Costo); })
        .add(ui->Margen, [this] { return enterCostoMargen(ui->Margen); })
        .add(ui->Precio, [this] { return enterPrecio(); })
        .add(ui->Grabar)
        .setCancelButton(ui->Terminar);
    onKeypadPlus(ui->Codigo, [this] { buscar(); });
    connect(ui->Buscar, &QPushButton::clicked, this, &TModPrecio::buscar);
    connect(ui->Grabar, &QPushButton::clicked, this, &TModPrecio::grabar);
    connect(ui->Cancelar, &QPushButton::clicked, this, &TModPrecio::cancelar);
    connect(ui->AStock, &QPushButton::clicked, this, &TModPrecio::stock);
    connect(ui->Ayuda, &QPushButton::clicked, this, [this] { MostrarAyuda(*this, m_ctx, AyudaPrecios); });
    connect(ui->Terminar, &QPushButton::clicked, this, &TModPrecio::reject);
    editar(std::nullopt);
}

TModPrecio::~TModPrecio() = default;

void TModPrecio::prepararDesdeLista(const QString& codigo)
{
    m_desdeLista = true;
    editar(std::nullopt);
    ui->Codigo->setText(codigo);
    // Queued, so the lookup runs once control returns to the event loop, after the caller has
    // opened the dialog.
    QMetaObject::invokeMethod(this, [this, codigo] { elegir(codigo); }, Qt::QueuedConnection);
}

void TModPrecio::editar(const std::optional<Producto>& producto)
{
    m_producto = producto;
    // Limits belong to the product being edited, so each load or clear forgets them.
    m_limites.reset();
    ui->Precios->setVisible(producto.has_value());
    ui->descripcion->setText(producto ? producto->descripcion : QString());
    if (!producto) {
        ui->Codigo->clear();
        ui->Codigo->setFocus();
        return;
    }
    ui->Codigo->setText(producto->codIdBasico);
    ui->Costo->setText(money::format(producto->costo, true));
    ui->Margen->setText(money::format(producto->margen, true));
    ui->Precio->setText(money::format(producto->precioVenta));
    // Marked unmodified so that Enter on an untouched field recomputes nothing.
    for (QLineEdit* e : {ui->Costo, ui->Margen, ui->Precio})
        e->setModified(false);
    ui->Costo->setFocus();
    ui->Costo->selectAll();
}

bool TModPrecio::refusar(QLineEdit* campo, const QString& texto)
{
    return refusarCampo(m_ctx, campo, texto);
}

bool TModPrecio::enterCodigo()
{
    const QString texto = ui->Codigo->text().trimmed();
    if (m_producto) {
        // Enter on the code already loaded just moves on. Another code asks before the current
        // changes are dropped, and on No the old code is restored.
        if (texto == m_producto->codIdBasico)
            return true;
        if (!m_ctx.prompter.question(
                QStringLiteral("Desea Cancelar la Modificación de Precios del producto actual: %1 ?")
                    .arg(m_producto->descripcion))) {
            ui->Codigo->setText(m_producto->codIdBasico);
            return false;
        }
        editar(std::nullopt);
        // editar cleared the code box, so the newly typed code is put back before it is looked up.
        ui->Codigo->setText(texto);
    }
    if (texto.isEmpty())
        return false;
    elegir(texto);
    // Returns false because editar has already moved the focus to Costo, or refusar has dealt with
    // the code box.
    return false;
}

bool TModPrecio::elegir(const QString& texto)
{
    std::optional<Producto> p;
    try {
        // Each lookup uses a fresh catalogue on the shared database. A database error and an
        // unknown code both refuse the code box.
        p = CatalogoProductos(m_ctx.db).buscar(texto);
    } catch (const DbError& e) {
        return refusar(ui->Codigo, e.message());
    }
    if (!p)
        return refusar(ui->Codigo, QStringLiteral("Producto no ingresado en la base."));
    editar(p);
    return true;
}

void TModPrecio::buscar()
{
    // With a product loaded or a code typed, the search key acts like Enter on the code. The
    // search dialog opens only on an empty screen.
    if (m_producto || !ui->Codigo->text().trimmed().isEmpty()) {
        enterCodigo();
        return;
    }
    if (!m_busqueda)
        m_busqueda = std::make_unique<TBusquedaGral>(m_ctx, this);
    bool cancelada = true;
    QString codigo;
    m_busqueda->buscar(LlamadorBusqueda::ModPrecio, cancelada, codigo);
    if (cancelada) {
        m_ctx.prompter.information(QStringLiteral("Ningún Producto Elegido"));
        return;
    }
    elegir(codigo);
}

bool TModPrecio::enterCostoMargen(QLineEdit* campo)
{
    if (!m_producto)
        return false;
    // An unchanged field needs no recomputing.
    if (!campo->isModified())
        return true;
    const auto costo = leerNumero(ui->Costo->text());
    if (!costo || *costo < 0)
        return refusar(ui->Costo, QStringLiteral("Debe ingresar un valor de Costo mayor o igual a 0."));
    // Both values are read whichever field was edited. While the margin is still empty, the focus
    // goes there instead of recomputing.
    if (ui->Margen->text().trimmed().isEmpty()) {
        ui->Margen->setFocus();
        return false;
    }
    const auto margen = leerNumero(ui->Margen->text());
    if (!margen || *margen < 0)
        return refusar(ui->Margen, QStringLiteral("Margen debe ser mayor que 0%."));
    m_producto->costo = *costo;
    m_producto->margen = *margen;
    // precio::conMargen gives the new sale price. Only the field that triggered this step loses
    // its modified flag.
    m_producto->precioVenta = precio::conMargen(*costo, *margen);
    ui->Precio->setText(money::format(m_producto->precioVenta));
    campo->setModified(false);
    return true;
}

bool TModPrecio::enterPrecio()
{
    if (!m_producto)
        return false;
    const auto p = leerNumero(ui->Precio->text());
    // A typed price is taken only when it parses above zero. The margin follows from
    // precio::margen and stays as it was when that returns nothing. With a product loaded this
    // returns true in every case, so Enter moves on even when the typed price is not taken.
    if (ui->Precio->isModified() && p && *p > 0 && m_producto->costo >= 0) {
        m_producto->precioVenta = *p;
        if (const auto m = precio::margen(m_producto->costo, *p))
            m_producto->margen = *m;
        ui->Margen->setText(money::format(m_producto->margen, true));
        ui->Precio->setModified(false);
    }
    return true;
}

void TModPrecio::stock()
{
    // Stock limits are not offered when the screen was opened from the margin list.
    if (!m_producto || m_desdeLista)
        return;
    try {
        CatalogoProductos catalogo(m_ctx.db);
        if (!catalogo.tieneStock(m_producto->codIdBasico)) {
            m_ctx.prompter.information(QStringLiteral("Problemas con base de Stock."));
            return;
        }
        if (!m_dialogoStock)
            m_dialogoStock = std::make_unique<TIngresoStock>(m_ctx.prompter, this);
        // Limits already chosen for this product are offered again in place of the stored ones. An
        // empty result from pedir leaves m_limites as it was.
        if (auto l = m_dialogoStock->pedir(m_producto->descripcion,
                                           m_limites.value_or(catalogo.limitesStock(m_producto->codIdBasico))))
            m_limites = l;
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    // The focus goes to Grabar after the stock step, even after an error.
    ui->Grabar->setFocus();
}

void TModPrecio::grabar()
{
    if (!m_producto) {
        m_ctx.prompter.information(QStringLiteral("Ningún producto elegido para realizar operación Grabar."));
        return;
    }
    // On failure the product stays loaded for another try.
    if (!m_mod.grabar(*m_producto, m_limites))
        return;
    // The product is cleared before done, so done does not ask about abandoning.
    editar(std::nullopt);
    if (m_desdeLista)
        done(Accepted);
}

void TModPrecio::cancelar()
{
    if (!m_producto || !m_ctx.prompter.question(QStringLiteral("Desea Cancelar la Modificación de Precios?")))
        return;
    editar(std::nullopt);
    if (m_desdeLista)
        done(Rejected);
}

void TModPrecio::done(int resultado)
{
    // Any close with a product loaded asks first. The list flag is reset so the next showing is a
    // normal one.
    if (m_producto) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea abandonar la Modificación de Precios?")))
            return;
        editar(std::nullopt);
    }
    m_desdeLista = false;
    Pantalla::done(resultado);
}

}  // namespace abarrix
