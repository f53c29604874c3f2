/*
 * Drives product maintenance as a state machine on `m_estado`: idle, then waiting for a code (new,
 * modify or delete), then editing (`Creando` or `Modificando`), then idle again after a save, a
 * delete or a cancel. The screen writes its texts into `m_ficha`, calls one method and reads back
 * a `Foco` naming the next control and whether to select its text. Cost, margin and sale price
 * stay as text in the form and are read on demand, with the last cost and margin read cached until
 * a price is computed from them. Stock limits come through the `IngresoStock` helpers and are
 * saved with the product by `CatalogoProductos`. Database errors are reported through the prompter
 * and leave the form as it was.
 */
#include "catalogue/MantProductos.h"

#include "catalogue/Precios.h"
#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"

namespace abarrix {

namespace {

using Campo = MantProductos::Campo;
using Foco = MantProductos::Foco;

const QString kCodigoCuatroDigitos = QStringLiteral(
    "Código Básico DEBE ser de 4 dígitos. Desde 0001 a 9999, siempre debe poseer 4 dígitos. Por ejemplo "
    "para ingresar un producto con código 157, Ud. debe ingresar 0157 . Por favor vuelva a ingresar.");
const QString kCostoNegativo = QStringLiteral("Debe ingresar un valor de Costo mayor o igual a 0.");
const QString kMargenNegativo = QStringLiteral("Margen debe ser mayor que 0%.");

Foco foco(Campo campo, bool seleccionar = false)
{
    return {campo, seleccionar};
}

// An amount field read as the price rules read it: unreadable text counts as negative.
double leerOMenosUno(const QString& texto)
{
    // For example "abc" gives -1, so it fails the same `>= 0` checks a typed negative amount would
    // fail.
    return leerNumero(texto).value_or(-1);
}

}  // namespace

// A fresh object is idle and counts as opened from the menu until `abrir` says otherwise.
MantProductos::MantProductos(AppContext& ctx) : m_ctx(ctx), m_catalogo(ctx.db) {}

bool MantProductos::codigoVisible() const
{
    return m_estado == Estado::CodigoNuevo || m_estado == Estado::CodigoModificar
        || m_estado == Estado::CodigoEliminar;
}

bool MantProductos::esCompuesto() const
{
    return productoDeFicha().esCompuesto();
}

// The flags are reset on every opening, so a reused object never carries a close request from an
// earlier session.
Foco MantProductos::abrir(Apertura apertura, const QString& codigoAImportar)
{
    m_apertura = apertura;
    m_productoGrabado = false;
    m_cerrar = false;
    m_familias = m_catalogo.familias();
    switch (apertura) {
    case Apertura::Menu:
        return foco(Campo::Nuevo);
    case Apertura::CrearDesdeCaja:
        return nuevo();
    case Apertura::Importado:
        // `modificar` may refuse, for instance with no product in the base, and then its focus is
        // returned as is; otherwise the imported code is handled as if typed and confirmed with
        // Enter.
        if (const Foco f = modificar(); m_estado != Estado::CodigoModificar)
            return f;
        m_ficha.ingCodBox = codigoAImportar;
        return codigoIngresado();
    }
    // Not reached for a valid `Apertura`; the focus stays where it is.
    return {};
}

// Only starts from idle. Unlike modify and delete, an empty catalogue is only mentioned here and
// the new product still goes ahead.
Foco MantProductos::nuevo()
{
    if (m_estado != Estado::Inactivo)
        return {};
    if (m_catalogo.cantidadProductos() == 0)
        m_ctx.prompter.information(QStringLiteral("Nada en la base"));
    m_ficha = {};
    m_estado = Estado::CodigoNuevo;
    return foco(Campo::IngCodBox);
}

Foco MantProductos::modificar()
{
    return esperarCodigo(Estado::CodigoModificar, QStringLiteral("No existen Productos ingresados en la Base."));
}

Foco MantProductos::eliminar()
{
    return esperarCodigo(Estado::CodigoEliminar, QStringLiteral("No existen Productos ingresados a la Base."));
}

Foco MantProductos::esperarCodigo(Estado estado, const QString& sinProductos)
{
    if (m_estado != Estado::Inactivo)
        return {};
    // With no product at all the state stays idle and the focus does not move.
    if (m_catalogo.cantidadProductos() == 0) {
        m_ctx.prompter.information(sinProductos);
        return {};
    }
    m_ficha = {};
    m_estado = estado;
    return foco(Campo::IngCodBox);
}

Foco MantProductos::codigoIngresado()
{
    // Copied by value because the handlers reset `m_ficha` (`m_ficha = {}`, `mostrarCampos` clears
    // the code box) while they still use the code.
    const QString texto = m_ficha.ingCodBox;
    switch (m_estado) {
    case Estado::CodigoNuevo:
        return codigoNuevoIngresado(texto);
    case Estado::CodigoModificar:
    case Estado::CodigoEliminar:
        return codigoExistenteIngresado(texto);
    default:
        return {};
    }
}

// Checks run in order: empty, wrong format, already taken. Only the last two select the text so it
// can be retyped.
Foco MantProductos::codigoNuevoIngresado(const QString& codigo)
{
    Prompter& p = m_ctx.prompter;
    if (codigo.isEmpty()) {
        p.information(QStringLiteral("Debe Ingresar un Codigo de Identificación Basico"));
        return foco(Campo::IngCodBox);
    }
    if (!esCodigoBasicoValido(codigo)) {
        p.information(kCodigoCuatroDigitos);
        return foco(Campo::IngCodBox, true);
    }
    if (m_catalogo.porCodigoBasico(codigo)) {
        p.information(QStringLiteral("Código de Identificación Básico ya ingresado. Ingrese Nuevamente."));
        return foco(Campo::IngCodBox, true);
    }
    p.information(QStringLiteral("Código de Identificación Básico aceptado"));
    m_ficha = {};
    // The accepted basic code seeds the bar code and the extended code, which the user may then
    // change.
    m_ficha.codIdBasico = m_ficha.codBarra = m_ficha.codIdAmpliado = codigo;
    m_ficha.impuesto = kIVA;
    // No limits yet, so `faltaDato` will require the stock dialog before this new product can be
    // saved.
    m_limites.reset();
    mostrarCampos(Estado::Creando);
    return foco(Campo::CodBarra, true);
}

Foco MantProductos::codigoExistenteIngresado(const QString& texto)
{
    // Any code of the product is accepted here, not only the basic one.
    const std::optional<Producto> producto = m_catalogo.buscar(texto);
    if (!producto) {
        m_ctx.prompter.information(QStringLiteral("Producto No Ingresado."));
        // A basic code nobody holds is free, whatever the pool said.
        if (texto.size() == 4)
            m_catalogo.dejarDisponible(texto);
        return foco(Campo::IngCodBox, true);
    }
    // Deleting needs no editing state: the product is shown, asked about and dropped in one step.
    if (m_estado == Estado::CodigoEliminar)
        return eliminarProducto(*producto);
    cargar(*producto);
    // Dropped so the limits entered for an earlier product are never saved with this one.
    m_limites.reset();
    mostrarCampos(Estado::Modificando);
    return foco(Campo::CodBarra);
}

// Numbers become text through `textoNumero`; the code box is left alone.
void MantProductos::cargar(const Producto& p)
{
    m_ficha.codIdBasico = p.codIdBasico;
    m_ficha.codBarra = p.codBarra;
    m_ficha.codIdAmpliado = p.codIdAmpliado;
    m_ficha.estado = p.estado;
    m_ficha.familia = p.familia;
    m_ficha.impuesto = p.impuesto;
    m_ficha.descripcion = p.descripcion;
    m_ficha.tipoActivo = p.tipoActivo;
    m_ficha.medida = p.medida;
    m_ficha.costo = textoNumero(p.costo);
    m_ficha.margen = textoNumero(p.margen);
    m_ficha.precioVenta = textoNumero(p.precioVenta);
}

// Run after `m_ficha` is filled; the cleared caches force cost and margin to be read again from
// the newly loaded texts.
void MantProductos::mostrarCampos(Estado estado)
{
    m_familias = m_catalogo.familias();
    m_costoLeido = m_margenLeido = -1;
    m_ficha.ingCodBox.clear();
    m_estado = estado;
}

// The opening mode and `m_cerrar` survive, so a close request made just before stays in force.
void MantProductos::volverAInactivo()
{
    m_estado = Estado::Inactivo;
    m_ficha = {};
    m_limites.reset();
    m_costoLeido = m_margenLeido = -1;
}

Foco MantProductos::eliminarProducto(const Producto& producto)
{
    Prompter& p = m_ctx.prompter;
    cargar(producto);
    // Lets the screen show the loaded product before the question is asked.
    if (m_alMostrar)
        m_alMostrar();
    if (!p.question(QStringLiteral("Desea Eliminar el Producto?"))) {
        p.information(QStringLiteral("Producto se mantiene en la Base."));
    } else {
        try {
            const CatalogoProductos::Eliminacion result = m_catalogo.eliminar(producto.codIdBasico);
            if (result.sinStock)
                p.information(QStringLiteral("No había registro Stock"));
            // `eliminado` false means the catalogue refused because a stock balance exists.
            p.information(result.eliminado ? QStringLiteral("Producto Eliminado de la Base.")
                                           : QStringLiteral("Existe Saldo, no puede eliminar."));
        } catch (const DbError& e) {
            p.error(QStringLiteral("No se pudo eliminar el producto.\n") + e.message());
        }
    }
    // Whatever the answer or outcome, the work ends idle with the focus on Nuevo.
    volverAInactivo();
    return foco(Campo::Nuevo);
}

MantProductos::Busqueda MantProductos::busqueda() const
{
    switch (m_estado) {
    case Estado::CodigoModificar: return Busqueda::Modificar;
    case Estado::CodigoEliminar: return Busqueda::Eliminar;
    // A new product, and any other state, searches among free basic codes.
    default: return Busqueda::CodigosLibres;
    }
}

Foco MantProductos::busquedaTerminada(const std::optional<QString>& codigo)
{
    // Only meaningful while the code box is shown; otherwise the focus stays put.
    if (!codigoVisible())
        return {};
    if (codigo) {
        m_ficha.ingCodBox = *codigo;
        return codigoIngresado();
    }
    // Closing the search empty while creating keeps waiting for a code; while modifying or
    // deleting it gives the operation up.
    if (m_estado == Estado::CodigoNuevo) {
        m_ficha.ingCodBox.clear();
        return foco(Campo::IngCodBox);
    }
    m_ctx.prompter.information(m_estado == Estado::CodigoModificar ? QStringLiteral("Ningún Producto Elegido")
                                                                   : QStringLiteral("Ningún Producto Elegido."));
    volverAInactivo();
    return foco(Campo::Nuevo);
}

// True when another product already holds the code, after telling the user with `mensaje`.
bool MantProductos::codigoDeOtro(const std::optional<QString>& otro, const QString& mensaje)
{
    if (!otro)
        return false;
    m_ctx.prompter.information(mensaje);
    return true;
}

bool MantProductos::codBarraConfirmado()
{
    // Hidden fields or an empty code pass here; an empty code is caught at save time by
    // `faltaDato`.
    if (!camposVisibles() || m_ficha.codBarra.isEmpty())
        return true;
    // The product's own basic code is passed so that its own bar code is not reported as
    // another's.
    return !codigoDeOtro(m_catalogo.otroConCodBarra(m_ficha.codBarra, m_ficha.codIdBasico),
                         QStringLiteral("Código de Barra ya ingresado. Verifique producto."));
}

bool MantProductos::codAmpliadoConfirmado()
{
    if (!camposVisibles() || m_ficha.codIdAmpliado.isEmpty())
        return true;
    return !codigoDeOtro(m_catalogo.otroConCodAmpliado(m_ficha.codIdAmpliado, m_ficha.codIdBasico),
                         QStringLiteral("Código de Identificación Ampliado ya ingresado. Verifique producto."));
}

// An untouched cost moves on without reading anything. Example: cost "abc" reads as -1, is refused
// and selected; cost "100" with an empty margin waits for the margin; with a margin text too, the
// sale price is computed with `precio::conMargen`.
Foco MantProductos::costoConfirmado(bool cambiado)
{
    if (!cambiado)
        return foco(Campo::Margen);
    m_costoLeido = leerOMenosUno(m_ficha.costo);
    if (m_costoLeido < 0) {
        m_ctx.prompter.information(kCostoNegativo);
        return foco(Campo::Costo, true);
    }
    if (m_ficha.margen.isEmpty())
        return foco(Campo::Margen);
    // A margin already read since the last price computation is reused; otherwise its text is read
    // now.
    if (m_margenLeido < 0)
        m_margenLeido = leerOMenosUno(m_ficha.margen);
    if (m_margenLeido < 0) {
        m_ctx.prompter.information(kMargenNegativo);
        return foco(Campo::Margen, true);
    }
    m_ficha.precioVenta = textoNumero(precio::conMargen(m_costoLeido, m_margenLeido));
    // Reset so the next edit of either field reads both texts again.
    m_costoLeido = m_margenLeido = -1;
    return foco(Campo::Margen);
}

// Mirror of `costoConfirmado`, but the price comes from `precio::conMargenTruncado` and the sale
// price field is selected afterwards.
Foco MantProductos::margenConfirmado(bool cambiado)
{
    if (!cambiado)
        return foco(Campo::PrecioVenta);
    m_margenLeido = leerOMenosUno(m_ficha.margen);
    if (m_margenLeido < 0) {
        m_ctx.prompter.information(kMargenNegativo);
        return foco(Campo::Margen, true);
    }
    if (m_costoLeido < 0)
        m_costoLeido = leerOMenosUno(m_ficha.costo);
    if (m_costoLeido < 0) {
        m_ctx.prompter.information(kCostoNegativo);
        return foco(Campo::Costo, true);
    }
    m_ficha.precioVenta = textoNumero(precio::conMargenTruncado(m_costoLeido, m_margenLeido));
    m_costoLeido = m_margenLeido = -1;
    return foco(Campo::PrecioVenta, true);
}

Foco MantProductos::precioConfirmado()
{
    // An empty price leaves the focus where it is.
    if (m_ficha.precioVenta.isEmpty())
        return {};
    const std::optional<double> precioVenta = leerNumero(m_ficha.precioVenta);
    if (!precioVenta) {
        m_ctx.prompter.information(QStringLiteral("'%1' no es un número válido.").arg(m_ficha.precioVenta));
        return foco(Campo::PrecioVenta, true);
    }
    const double costo = leerOMenosUno(m_ficha.costo);
    // The margin is recomputed only from a readable cost of 0 or more and a positive price, and
    // only when `precio::margen` yields one; otherwise the typed margin stays.
    if (costo >= 0 && *precioVenta > 0)
        if (const std::optional<double> margen = precio::margen(costo, *precioVenta))
            m_ficha.margen = money::format(*margen, true);
    return foco(Campo::IngreStock);
}

// The checks run in the array's order and only the first failure is told. Tax -1 is the form's
// "none chosen"; stock limits are demanded only while creating.
std::optional<Campo> MantProductos::faltaDato()
{
    struct Check {
        bool falta;
        Campo campo;
        const char16_t* mensaje;
    };
    const Ficha& f = m_ficha;
    const auto noNumero = [](const QString& t) { return !leerNumero(t).has_value(); };
    const Check checks[] = {
        {f.codBarra.isEmpty(), Campo::CodBarra, u"Debe ingresar el Código de Barra."},
        {f.codIdAmpliado.isEmpty(), Campo::CodIDAmpliado, u"Debe ingresar el Código de Identificación Ampliado."},
        {f.descripcion.trimmed().isEmpty(), Campo::Descripcion, u"Debe ingresar la Descripción del Producto."},
        {f.medida.isEmpty(), Campo::ComboMedida, u"Debe seleccionar la Medida del Producto."},
        {f.tipoActivo.isEmpty(), Campo::ComboTipoActivo, u"Debe seleccionar el el Tipo de Activo del Producto."},
        {f.impuesto < 0, Campo::Impuesto, u"Debe ingresar Impuesto a aplicar al Producto."},
        {noNumero(f.costo), Campo::Costo, u"Debe ingresar el Costo del Producto."},
        {noNumero(f.margen), Campo::Margen, u"Debe ingresar Margen de ganancia del Producto."},
        {f.familia.isEmpty(), Campo::Familia, u"Debe asignarle una Familia al Producto y presionar Enter."},
        {noNumero(f.precioVenta), Campo::PrecioVenta, u"Debe asignarle un Precio de Venta."},
        {m_estado == Estado::Creando && !m_limites, Campo::IngreStock, u"No ha Ingresado el Stock."},
    };
    for (const Check& c : checks) {
        if (c.falta) {
            m_ctx.prompter.information(QString::fromUtf16(c.mensaje));
            return c.campo;
        }
    }
    return std::nullopt;
}

// Unreadable amounts become 0 and nothing is rounded here; the net values are left for `grabar` to
// fill.
Producto MantProductos::productoDeFicha() const
{
    Producto p;
    p.codIdBasico = m_ficha.codIdBasico;
    p.codBarra = m_ficha.codBarra;
    p.codIdAmpliado = m_ficha.codIdAmpliado;
    p.descripcion = m_ficha.descripcion;
    p.medida = m_ficha.medida;
    p.familia = m_ficha.familia;
    p.impuesto = m_ficha.impuesto;
    p.costo = leerNumero(m_ficha.costo).value_or(0);
    p.margen = leerNumero(m_ficha.margen).value_or(0);
    p.precioVenta = leerNumero(m_ficha.precioVenta).value_or(0);
    p.estado = m_ficha.estado;
    p.tipoActivo = m_ficha.tipoActivo;
    return p;
}

Foco MantProductos::grabar()
{
    if (!camposVisibles())
        return {};
    if (const std::optional<Campo> campo = faltaDato())
        return foco(*campo);

    Producto p = productoDeFicha();
    // Net values come from the unrounded cost and price; only afterwards are both rounded to two
    // decimals.
    const ValoresNetos netos = Calcula_CostoNeto(p.impuesto, p.costo, p.precioVenta, Tasas::desde(m_ctx));
    p.costoNeto = netos.costoNeto;
    p.precioNeto = netos.precioNeto;
    p.costo = money::round(p.costo, 2);
    p.precioVenta = money::round(p.precioVenta, 2);
    try {
        // The second argument tells the catalogue whether this is a new product.
        m_catalogo.grabar(p, m_estado == Estado::Creando, m_limites);
    } catch (const DbError& e) {
        // Nothing typed is lost: the form stays as it was, ready to try again.
        m_ctx.prompter.error(QStringLiteral("No hubo Grabación.\n") + e.message());
        return foco(Campo::Grabar);
    }
    m_ctx.prompter.information(QStringLiteral("Grabación Exitosa"));
    volverAInactivo();
    // Opened from the till or from an import, a successful save also closes the screen.
    if (m_apertura != Apertura::Menu) {
        m_productoGrabado = true;
        m_cerrar = true;
    }
    return foco(Campo::Nuevo);
}

std::optional<LimitesStock> MantProductos::limitesParaDialogo()
{
    // Creating: the limits already entered, or empty ones the first time.
    if (m_estado == Estado::Creando)
        return m_limites.value_or(LimitesStock{});
    if (m_estado != Estado::Modificando)
        return std::nullopt;
    // A product under modification must have a stock row to edit; without one the dialog does not
    // open.
    if (!m_catalogo.tieneStock(m_ficha.codIdBasico)) {
        m_ctx.prompter.information(QStringLiteral("Error de Ingreso de Producto."));
        return std::nullopt;
    }
    // Limits entered in this session win over the stored ones.
    return m_limites ? *m_limites : m_catalogo.limitesStock(m_ficha.codIdBasico);
}

Foco MantProductos::stockIngresado(const std::optional<LimitesStock>& limites)
{
    // Cancelling while modifying keeps whatever limits were already held; cancelling while
    // creating clears them and asks again.
    if (limites) {
        m_limites = limites;
    } else if (m_estado == Estado::Creando) {
        m_ctx.prompter.information(QStringLiteral("No se ingresaron los Totales de Stock."));
        m_limites.reset();
        return foco(Campo::IngreStock);
    }
    // Compound products go to their recipe before saving.
    return foco(esCompuesto() ? Campo::BtnReceta : Campo::Grabar);
}

Foco MantProductos::recetaCalculada(double costoReceta)
{
    // The recipe cost replaces the typed cost; the sale price stays and the margin follows it when
    // `precio::margen` yields a value.
    m_ficha.costo = textoNumero(costoReceta);
    if (const std::optional<double> margen = precio::margen(costoReceta, leerOMenosUno(m_ficha.precioVenta)))
        m_ficha.margen = textoNumero(*margen);
    return foco(Campo::Grabar);
}

QString MantProductos::preguntaAbandono(bool alCerrar) const
{
    switch (m_estado) {
    case Estado::CodigoNuevo:
    case Estado::Creando:
        return alCerrar ? QStringLiteral("Desea abandonar el Ingreso del Nuevo Producto?")
                        : QStringLiteral("Desea abandonar el Ingreso?");
    case Estado::CodigoModificar:
    case Estado::Modificando:
        return QStringLiteral("Desea abandonar la Modificación?");
    case Estado::CodigoEliminar:
        return QStringLiteral("Desea abandonar la Eliminación?");
    case Estado::Inactivo:
        break;
    }
    // Empty while idle; the callers only ask when work is open.
    return {};
}

bool MantProductos::cancelar()
{
    // Idle, or a No to the question, keeps everything and reports false.
    if (m_estado == Estado::Inactivo || !m_ctx.prompter.question(preguntaAbandono(false)))
        return false;
    const bool creando = m_estado == Estado::CodigoNuevo || m_estado == Estado::Creando;
    volverAInactivo();
    // Only abandoning a creation started from the till closes the screen; abandoning a
    // modification keeps it open.
    if (creando && m_apertura == Apertura::CrearDesdeCaja)
        m_cerrar = true;
    return true;
}

bool MantProductos::puedeCerrar()
{
    // Closes without asking when a save already asked to close or nothing is open.
    if (m_cerrar || m_estado == Estado::Inactivo)
        return true;
    if (!m_ctx.prompter.question(preguntaAbandono(true)))
        return false;
    volverAInactivo();
    return true;
}

IngresoStock::Textos IngresoStock::textos(const LimitesStock& l)
{
    // Missing limits show as empty text, in the order of `Limite`.
    const auto texto = [](const std::optional<double>& v) { return v ? textoNumero(*v) : QString(); };
    return {texto(l.minNegocio), texto(l.maxNegocio), texto(l.minSala), texto(l.maxSala)};
}

bool IngresoStock::confirmar(Prompter& prompter, const QString& texto)
{
    // Unreadable text reads as -1 and is refused like a negative; 0 is accepted.
    if (leerNumero(texto).value_or(-1) >= 0)
        return true;
    prompter.information(QStringLiteral("Debe ingresar una cantidad mayor a 0."));
    return false;
}

std::variant<IngresoStock::Limite, LimitesStock> IngresoStock::aceptar(Prompter& prompter, const Textos& t)
{
    // Indexed in the same order as `Limite` and `Textos`.
    static const char16_t* const faltas[] = {
        u"Debe Ingresar el Stock Mínimo en Sala y Bodega juntos",
        u"Debe Ingresar el Stock Máximo en Sala y Bodega juntos",
        u"Debe Ingresar el Stock Mínimo en Sala de Ventas",
        u"Debe Ingresar el Stock Máximo en Sala de Ventas",
    };
    std::array<double, 4> valores{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = leerNumero(t[i]);
        // The first missing or negative limit wins, and its index is returned as the `Limite` to
        // refocus.
        if (!v || *v < 0) {
            prompter.information(QString::fromUtf16(faltas[i]));
            return Limite(i);
        }
        valores[i] = *v;
    }
    // Reached only when all four are numbers of 0 or more, kept in the dialog's order.
    return LimitesStock{valores[0], valores[1], valores[2], valores[3]};
}

bool IngresoStock::puedeCerrar(Prompter& prompter)
{
    return prompter.question(QStringLiteral("Desea terminar el ingreso de Stock?"));
}

}  // namespace abarrix
