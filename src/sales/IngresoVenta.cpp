/*
 * Runs product entry at the till for three parallel open sales, each a VentaEnCurso tied to one
 * slot of ctx.Till.Ventas and to its own temporary table, whose rows are filtered by CAJA. Each
 * Enter goes through enter and procesar, which send it to a scale label, a catalogue lookup, a
 * quantity, a discard ("0") or a missing product that may be imported or created. A shown product
 * stays pending and is written by registrarProductos when the next entry comes or at totalize.
 * IngresoVentas owns the three sales, switches between them, saves the print and register switches
 * to the ini, and closes a sale through totalizar or abortar followed by confirmarCierre.
 */
#include "sales/IngresoVenta.h"

#include "catalogue/CatalogoLegado.h"
#include "catalogue/CatalogoProductos.h"
#include "catalogue/Producto.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include <utility>

namespace abarrix {

namespace {

// Texts of the entry label. Producto is used when a code is expected, and Cantidad or Valor when a
// weighed product waits for its quantity; signoValido compares the label with kValor to tell value
// mode.
const QString kProducto = QStringLiteral("Producto:");
const QString kCantidad = QStringLiteral("Cantidad:");
const QString kValor = QStringLiteral("Valor:");
// Units whose products are weighed: such products wait for a typed quantity instead of taking 1.
const QString kKilo = QStringLiteral("Kilo");
const QString kLitro = QStringLiteral("Litro");

// Lines of these products make the till play its special sound after the sale.
const QStringList kCodigosEspeciales = {
    QStringLiteral("5301"), QStringLiteral("5311"), QStringLiteral("5321"), QStringLiteral("5331"),
    QStringLiteral("5341"), QStringLiteral("5351"), QStringLiteral("5361"), QStringLiteral("5371"),
    QStringLiteral("5381"), QStringLiteral("5391"),
};

// How the program reports a text that should have been a number.
QString noEsNumero(const QString& texto)
{
    return QStringLiteral("'%1' no es un número válido.").arg(texto);
}

// The columns of a line, in the order leerLinea reads them.
const QString kColumnasLinea = QStringLiteral("CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL, DESCUENTO, TOTAL");

// Reads by position, so the query must select exactly kColumnasLinea, in that order.
LineaVenta leerLinea(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
            q.value(4).toDouble(),  q.value(5).toDouble(), q.value(6).toDouble()};
}

// An exact, case-sensitive match on the stored unit text.
bool esPesable(const QString& medida)
{
    return medida == kKilo || medida == kLitro;
}

}  // namespace

// numero must be 1..3 and picks the sale's table; for example, 2 gives TMPVENT2.
QString tablaVenta(int numero)
{
    static const QString tablas[] = {QStringLiteral("TMPVENTA"), QStringLiteral("TMPVENT2"),
                                     QStringLiteral("TMPVENT3")};
    return tablas[numero - 1];
}

// Appends one alert row when saldo is at or below minimo. Saldo 3 with minimum 5 gives "Stock bajo
// el mínimo", and saldo -1 gives "Con stock negativo". Nothing is written when the folder is unset
// or missing. Each call appends a row, so scanning the same product again adds another row.
void ArchivoCritico(const AppContext& ctx, const QString& codigo, const QString& codBarra,
                    const QString& descripcion, double saldo, double minimo)
{
    if (ctx.CarpetaDropBox.isEmpty() || !QDir(ctx.CarpetaDropBox).exists() || saldo > minimo)
        return;
    const QString mensaje = saldo < 0 ? QStringLiteral("Con stock negativo") : QStringLiteral("Stock bajo el mínimo");
    QFile archivo(QDir(ctx.CarpetaDropBox).filePath(QStringLiteral("AlertaStockCritico.txt")));
    // Checked before open, because opening in append mode creates the file; the header row goes
    // only into a new file.
    const bool nuevo = !archivo.exists();
    // A file that cannot be opened is passed over silently, and the sale goes on.
    if (!archivo.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&archivo);
    const QChar tab = QLatin1Char('\t');
    if (nuevo)
        out << QStringList{QStringLiteral("Fecha Alerta"), QStringLiteral("Codigo Producto"),
                           QStringLiteral("Codigo Barra"), QStringLiteral("Descripcion"),
                           QStringLiteral("Saldo Actual"), QStringLiteral("Stock Minimo"),
                           QStringLiteral("Mensaje")}
                   .join(tab)
            << '\n';
    out << QStringList{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), codigo, codBarra,
                       descripcion, QString::number(saldo), QString::number(minimo), mensaje}
               .join(tab)
        << '\n';
}

// ---------------------------------------------------------------------------------------------

VentaEnCurso::VentaEnCurso(AppContext& ctx, int numero, ServiciosIngreso& servicios)
    : m_ctx(ctx), m_db(ctx.db), m_numero(numero), m_servicios(servicios)
{
}

VentaEnCurso::~VentaEnCurso() = default;

// The state lives in the shared ctx.Till, not in this object, so other code that reads Till sees
// the same values.
EstadoVenta& VentaEnCurso::estado()
{
    return m_ctx.Till.Ventas[m_numero - 1];
}

const EstadoVenta& VentaEnCurso::estado() const
{
    return m_ctx.Till.Ventas[m_numero - 1];
}

// Turns a DbError from the step into an error prompt with the code box selected, and returns
// false. Any other exception passes through.
bool VentaEnCurso::seguro(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        m_foco = FocoIngreso::CodigoSeleccionado;
        return false;
    }
}

void VentaEnCurso::mensaje(const QString& texto, FocoIngreso foco)
{
    m_ctx.prompter.information(texto);
    m_foco = foco;
}

QString VentaEnCurso::monto(double valor) const
{
    return money::format(valor, m_ctx.MontosConDecimales);
}

bool VentaEnCurso::esperaPesable() const
{
    return esPesable(m_cajas.Medida) && estado().EsperaCantidad;
}

// m_alTerminar is a member so that mostrarSiExiste can run it inside the scan's transaction.
// std::exchange empties it before the call, so a callback is never kept for a later Enter.
void VentaEnCurso::enter(const QString& texto, const std::function<void()>& alTerminar)
{
    m_cajas.IngCodigo = texto;
    m_foco = FocoIngreso::Codigo;
    m_alTerminar = alTerminar;
    seguro([&] { procesar(texto); });
    if (const std::function<void()> terminar = std::exchange(m_alTerminar, {}))
        terminar();
}

// BusquedaCancelada stays true if the search is cancelled. A chosen code is entered as if it had
// been typed.
void VentaEnCurso::buscar()
{
    EstadoVenta& e = estado();
    e.BusquedaCancelada = true;
    const std::optional<QString> elegido = m_servicios.buscarProducto();
    if (!elegido) {
        m_cajas.IngCodigo.clear();
        m_foco = FocoIngreso::Codigo;
        return;
    }
    e.BusquedaCancelada = false;
    e.CodigoElegido = *elegido;
    enter(*elegido);
}

void VentaEnCurso::faltaCantidad()
{
    mensaje(m_ctx.VentasPorValor ? QStringLiteral("Debe ingresar Valor.") : QStringLiteral("Debe ingresar cantidad."),
            FocoIngreso::Codigo);
}

// Text goes first to an empty Enter, then to a scale label, then to a catalogue lookup, then to a
// quantity, then to "0" as discard, and last to the not-found path.
void VentaEnCurso::procesar(const QString& texto)
{
    EstadoVenta& e = estado();
    // An empty Enter writes the pending line and moves on to totalize, unless a weighed product
    // still lacks its quantity.
    if (texto.isEmpty()) {
        if (esperaPesable())
            return faltaCantidad();
        if (e.LineaPendiente)
            escribirPendiente();
        m_foco = FocoIngreso::Totalizar;
        return;
    }
    // A scale label is any text longer than 7 characters whose first two characters equal
    // PrefijoBalanza.
    if (texto.size() > 7 && texto.left(2) == m_ctx.PrefijoBalanza)
        return etiquetaBalanza(texto);
    if (esperaPesable() && !money::parse(texto))
        return mensaje(QStringLiteral("Debe ingresar cantidad."), FocoIngreso::CodigoSeleccionado);

    // In value mode a waiting weighed product takes the text as an amount even if it is a code.
    const bool esMonto = m_ctx.VentasPorValor && e.EsperaCantidad;
    if (!esMonto && mostrarSiExiste(texto))
        return;

    // A number typed while a unit product is shown replaces that product's default quantity of 1,
    // because the line is still pending and has not been written.
    if ((e.EsperaCantidad || e.LineaPendiente) && texto != QStringLiteral("0"))
        cantidadIngresada(texto);
    else if (texto == QStringLiteral("0"))
        descartar();
    else
        noEncontrado(texto);
}

void VentaEnCurso::escribirPendiente()
{
    registrarProductos();
    // Written once: a pending flag left raised would write the same line again.
    estado().LineaPendiente = false;
}

// Example: "200123401250" gives code "1234", "01" and "250", so the weight text is "01,250". The
// unit is forced to Kilo whatever the product's own unit is. The line amount is the rounded weight
// times the price. The line stays pending and does not wait for a quantity.
void VentaEnCurso::etiquetaBalanza(const QString& texto)
{
    EstadoVenta& e = estado();
    // By position: code in 4..7, kilograms in 8..9, grams in 10..12.
    const QString codigo = texto.mid(3, 4);
    const QString enteros = texto.mid(7, 2);
    const QString decimales = texto.mid(9, 3);
    // The earlier pending line is written before the label's product is checked, so it is written
    // even when the label proves invalid.
    if (e.LineaPendiente)
        escribirPendiente();
    const std::optional<Producto> producto = CatalogoProductos(m_db).porCodigoBasico(codigo);
    const std::optional<double> peso = money::parse(enteros + QLatin1Char(',') + decimales);
    if (!producto || !peso) {
        mensaje(QStringLiteral("Se esta reconociendo un código de barras de balanza, pero el producto no es válido..."),
                FocoIngreso::CodigoSeleccionado);
        return;
    }
    m_precioVenta = producto->precioVenta;
    m_cajas.DespCodigo = codigo;
    m_cajas.Descripcion = producto->descripcion;
    m_cajas.Precio = monto(producto->precioVenta);
    m_cajas.Medida = kKilo;
    m_cajas.Cantidad = money::formatCantidad(*peso, true);
    e.CantidadActual = *peso;
    e.SubtotalLinea = e.TotalLinea = money::round(*peso * producto->precioVenta);
    m_cajas.SubTotal = m_cajas.Total = monto(e.SubtotalLinea);
    e.CodigoActual = codigo;
    m_cajas.IngCodigo.clear();
    e.ProductoMostrado = e.LineaPendiente = true;
}

// A scan, the step the cashier waits for most: the code looked up, the previous line written,
// the product's stock and the screen's lines read, in one transaction. Each transaction the
// engine starts and ends waits on the disk, about half as long as a write. A failure anywhere
// leaves the sale as it was, in the database and on screen.
bool VentaEnCurso::mostrarSiExiste(const QString& texto)
{
    // These copies are taken before the transaction, so that a DbError can put the state, the
    // boxes and the price back as they were.
    const EstadoVenta antes = estado();
    const CajasVenta cajasAntes = m_cajas;
    const double precioAntes = m_precioVenta;
    Transaction t(m_db);
    try {
        const std::optional<Producto> producto = CatalogoProductos(m_db).buscar(texto);
        if (producto) {
            mostrarProducto(*producto);
            // The callback runs inside the transaction, so its database work is committed or fails
            // together with the scan.
            if (m_alTerminar)
                m_alTerminar();
        }
        t.commit();
        // Cleared only after the commit, so enter does not run it a second time. When no product
        // is found, it stays set and enter runs it after the later branches.
        if (producto)
            m_alTerminar = {};
        return producto.has_value();
    } catch (const DbError&) {
        // The screen, if it was shown, shows the sale as it was once more.
        estado() = antes;
        m_cajas = cajasAntes;
        m_precioVenta = precioAntes;
        throw;
    }
}

void VentaEnCurso::mostrarProducto(const Producto& producto)
{
    EstadoVenta& e = estado();
    // A weighed product still waiting for its quantity blocks any new scan.
    if (e.EsperaCantidad)
        return mensaje(QStringLiteral("Debe ingresar cantidad."), FocoIngreso::CodigoSeleccionado);
    if (e.LineaPendiente)
        escribirPendiente();

    e.CodigoActual = producto.codIdBasico;
    e.ProductoMostrado = true;
    m_precioVenta = producto.precioVenta;
    m_cajas.Descripcion = producto.descripcion;
    m_cajas.DespCodigo = producto.codIdBasico;
    m_cajas.Medida = producto.medida;
    m_cajas.Precio = monto(producto.precioVenta);

    QSqlQuery stock = m_db.exec(
        QStringLiteral("select ACTUALNEGOCIO, MINNEGOCIO from MAESTOCK where CODIDBASICO = :codigo"),
        {{QStringLiteral("codigo"), producto.codIdBasico}});
    // The stock row is read inside the scan's transaction.
    if (!stock.next()) {
        // Without its stock row the product cannot be sold: nothing shown may be written.
        e.ProductoMostrado = false;
        m_ctx.prompter.error(QStringLiteral("Existen Problemas con la base. Contacte su distribuidor."));
        m_foco = FocoIngreso::CodigoSeleccionado;
        return;
    }
    const double saldo = stock.value(0).toDouble();
    // The balance is shown rounded to a whole number.
    m_cajas.Saldo = QStringLiteral("Saldo: %1").arg(qRound64(saldo));
    if (m_ctx.ControlStockCritico)
        ArchivoCritico(m_ctx, producto.codIdBasico, producto.codBarra, producto.descripcion, saldo,
                       stock.value(1).toDouble());

    // A unit product gets quantity 1 at once and becomes the pending line. validaCantidad skips
    // the stock check here, because the stock row was just read.
    if (!esPesable(producto.medida)) {
        e.LineaPendiente = true;
        m_cajas.Cantidad = money::formatCantidad(1);
        if (validaCantidad(true, true)) {
            e.TotalLinea = e.SubtotalLinea;
            m_cajas.IngCodigo.clear();
            m_foco = FocoIngreso::Codigo;
        }
        return;
    }
    // A weighed product waits for its quantity. The blue label shows whether an amount (Valor) or
    // a quantity (Cantidad) is expected.
    e.EsperaCantidad = true;
    m_cajas.Etiqueta = m_ctx.VentasPorValor ? kValor : kCantidad;
    m_cajas.EtiquetaAzul = true;
    m_cajas.Cantidad.clear();
    m_cajas.SubTotal.clear();
    m_cajas.IngCodigo.clear();
    m_foco = FocoIngreso::Codigo;
}

// Checks the sign of a typed value against this register's existing line. In value mode the amount
// becomes units through the line's price. Example: line quantity 2 at price 500 and value -1500
// gives 2 + (-3) = -1, which is refused; in quantity mode -3 does the same. A negative value for a
// product not yet in the sale is refused. A price of 0 adds nothing.
bool VentaEnCurso::signoValido(const QString& texto)
{
    const bool porValor = m_cajas.Etiqueta == kValor;
    // In quantity mode, texts of 7 or more characters skip this check and go to validaCantidad's
    // range check.
    if (!porValor && texto.size() >= 7)
        return true;  // left to the quantity check
    const std::optional<double> valor = money::parse(texto);
    if (!valor) {
        m_ctx.prompter.error(noEsNumero(texto));
        m_foco = FocoIngreso::CodigoSeleccionado;
        return false;
    }
    const std::optional<LineaVenta> linea = lineaDe(m_cajas.DespCodigo);
    QString falla;
    if (linea) {
        const double resultante = porValor
            ? linea->cantidad + (linea->precio != 0 ? *valor / linea->precio : 0)
            : *valor + linea->cantidad;
        if (resultante < 0)
            falla = porValor
                ? QStringLiteral("No puede ingresar cantidad o valor negativa mayor a la cantidad o valor de productos")
                : QStringLiteral("No puede ingresar cantidad o valor negativo mayor a la cantidad o valor de productos");
    } else if (*valor < 0) {
        falla = porValor ? QStringLiteral("No puede ingresar cantidad o valor negativo a un nuevo producto")
                         : QStringLiteral("No puede ingresar cantidad negativa a un nuevo producto");
    }
    if (falla.isEmpty())
        return true;
    m_cajas.IngCodigo.clear();
    mensaje(falla, FocoIngreso::Codigo);
    return false;
}

void VentaEnCurso::cantidadIngresada(const QString& texto)
{
    EstadoVenta& e = estado();
    if (!signoValido(texto))
        return;
    // The previous text is put back if validation fails.
    const QString anterior = m_cajas.Cantidad;
    m_cajas.Cantidad = texto;
    const bool pesando = e.EsperaCantidad;
    // Unit mode (limit 999) applies when no weighed product is waiting; a weighed one uses 999.999
    // and, in value mode, the conversion from amount to units.
    if (!validaCantidad(!pesando)) {
        m_cajas.Cantidad = anterior;
        m_foco = FocoIngreso::CodigoSeleccionado;
        return;
    }
    if (pesando && !m_ctx.VentasPorValor)
        m_cajas.Cantidad = texto;
    e.TotalLinea = e.SubtotalLinea;
    m_cajas.Etiqueta = kProducto;
    m_cajas.EtiquetaAzul = false;
    // Both flags are cleared before the write, because this line is written here and must not stay
    // pending.
    e.EsperaCantidad = e.LineaPendiente = false;
    registrarProductos();
    m_cajas.IngCodigo.clear();
    m_foco = FocoIngreso::Codigo;
}

// Parses the quantity box; unreadable text becomes -1000, which falls outside every range. In
// value mode the amount is divided by the shown price: 1500 at price 1000 gives 1.5. A price of 0
// also gives -1000. stockLeido skips the tieneStock lookup.
bool VentaEnCurso::validaCantidad(bool modoUnidad, bool stockLeido)
{
    EstadoVenta& e = estado();
    double q = 1;
    if (m_cajas.Cantidad.isEmpty()) {
        m_cajas.Cantidad = money::formatCantidad(1);
    } else {
        q = money::parse(m_cajas.Cantidad).value_or(-1000);
        if (!modoUnidad && m_ctx.VentasPorValor && q != -1000) {
            const double precio = money::parse(m_cajas.Precio).value_or(0);
            q = precio != 0 ? q / precio : -1000;
        }
    }
    const double limite = modoUnidad ? 999 : 999.999;
    QString falla;
    if (q < -limite || q > limite)
        falla = QStringLiteral("Cantidad o Código no válido.");
    else if (q == 0)
        falla = QStringLiteral("Debe ingresar cantidades distintas de 0.");
    else if (!stockLeido && !CatalogoProductos(m_db).tieneStock(e.CodigoActual))
        falla = QStringLiteral("Problemas con la Base. Contacte su Distribuidor.");
    if (!falla.isEmpty()) {
        mensaje(falla, FocoIngreso::CodigoSeleccionado);
        return false;
    }

    e.CantidadActual = money::parse(m_cajas.Cantidad).value_or(1);
    // A weighed product in value mode keeps the typed amount as its subtotal. Its quantity becomes
    // amount divided by price, shown with 2 decimals.
    if (esPesable(m_cajas.Medida) && m_ctx.VentasPorValor) {
        const double importe = e.CantidadActual;
        const double precio = money::parse(m_cajas.Precio).value_or(0);
        e.SubtotalLinea = money::round(importe);
        e.CantidadActual = importe / precio;
        m_cajas.Cantidad = QString::number(e.CantidadActual, 'f', 2);
    } else {
        e.SubtotalLinea = money::round(m_precioVenta * e.CantidadActual);
    }
    m_cajas.SubTotal = monto(e.SubtotalLinea);
    return true;
}

// "0" drops the shown product without writing it. The running total box and the entry label are
// left as they are.
void VentaEnCurso::descartar()
{
    EstadoVenta& e = estado();
    m_servicios.sonido(QStringLiteral("Cotizar.wav"));
    e.ProductoMostrado = e.EsperaCantidad = e.LineaPendiente = false;
    for (QString* caja : {&m_cajas.IngCodigo, &m_cajas.DespCodigo, &m_cajas.Descripcion, &m_cajas.Precio,
                          &m_cajas.Cantidad, &m_cajas.Medida, &m_cajas.SubTotal, &m_cajas.Saldo})
        caja->clear();
    m_foco = FocoIngreso::Codigo;
}

void VentaEnCurso::noEncontrado(const QString& texto)
{
    // Texts shorter than 5 characters or not numeric are never offered for import or creation.
    if (texto.size() < 5 || !money::parse(texto))
        return mensaje(QStringLiteral("Producto No Ingresado en la Base de Datos."), FocoIngreso::CodigoSeleccionado);
    const QString carpeta = m_ctx.CarpetaValProd;
    // The legacy catalogue is tried only when its folder is set, exists and holds a catalogue
    // file.
    if (!carpeta.isEmpty() && QDir(carpeta).exists() && !CatalogoLegado::archivo(carpeta).isEmpty())
        importarLegado(texto);
    else
        crearProducto(texto);
}

// Any failure along the way falls back to offering an empty product to create. After an import,
// the maintenance screen opens on the typed code.
void VentaEnCurso::importarLegado(const QString& texto)
{
    CatalogoProductos catalogo(m_db);
    const std::optional<QString> libre = catalogo.menorCodigoDisponible();
    const std::optional<ProductoLegado> legado = m_servicios.productoLegado(m_ctx.CarpetaValProd, texto);
    if (!libre || !legado)
        return crearProducto(texto);
    if (!m_ctx.prompter.warningQuestion(QStringLiteral(
            "¡¡ Este producto no existe, pero fue encontrado  en la Base de Datos Auxiliar !! ¿ Desea importarlo ?")))
        return crearProducto(texto);
    // The stale rows under the free code, the product, its stock row and the code pool change
    // in one transaction: a save that fails leaves everything as it was.
    if (!catalogo.importar(*legado))
        return crearProducto(texto);
    trasMantenimiento(texto, m_servicios.mantenerProducto(texto));
}

void VentaEnCurso::crearProducto(const QString& texto)
{
    if (!m_ctx.prompter.warningQuestion(QStringLiteral("¡¡ Este producto no existe  !! ¿ Desea crearlo ?"))) {
        m_foco = FocoIngreso::CodigoSeleccionado;
        return;
    }
    // The maintenance screen opens empty. After a save the same text is processed again, as if it
    // had been typed once more.
    trasMantenimiento(texto, m_servicios.mantenerProducto({}));
}

void VentaEnCurso::trasMantenimiento(const QString& texto, bool grabado)
{
    if (grabado)
        procesar(texto);
    else
        m_foco = FocoIngreso::CodigoSeleccionado;
}

// This register's line for the code in this sale's table. sumarALinea and insertarLinea keep at
// most one such row.
std::optional<LineaVenta> VentaEnCurso::lineaDe(const QString& codigo) const
{
    QSqlQuery q = m_db.exec(
        QStringLiteral("select %1 from %2 where CAJA = :caja and CODIDBASICO = :codigo").arg(kColumnasLinea, tabla()),
        {{QStringLiteral("caja"), m_ctx.CajaActual}, {QStringLiteral("codigo"), codigo}});
    if (!q.next())
        return std::nullopt;
    return leerLinea(q);
}

// Either removes the whole line, adds to the existing line or inserts a new one, then takes off
// any discount, all in one transaction.
void VentaEnCurso::registrarProductos()
{
    EstadoVenta& e = estado();
    const QVariantMap clave{{QStringLiteral("caja"), m_ctx.CajaActual}, {QStringLiteral("codigo"), e.CodigoActual}};
    // A quantity that is not positive only takes units off a line of this register's sale; a
    // new line needs a positive one, whatever lines other registers have.
    std::optional<LineaVenta> linea;
    if (e.CantidadActual <= 0) {
        linea = lineaDe(e.CodigoActual);
        if (!linea) {
            e.ProductoMostrado = false;
            m_ctx.prompter.information(QStringLiteral(
                "Sólo se permiten cantidades positivas a menos que el producto ya haya sido ingresado."));
            limpiarBoxs();
            return;
        }
    }

    Transaction t(m_db);  // inside a scan, part of the scan's transaction
    if (linea && e.CantidadActual < 0 && linea->cantidad + e.CantidadActual <= 0)
        m_db.exec(QStringLiteral("delete from %1 where CAJA = :caja and CODIDBASICO = :codigo").arg(tabla()), clave);
    else if (sumarALinea(clave) == 0)
        insertarLinea(clave);
    const bool descuentoQuitado = quitarDescuento();
    t.commit();

    e.ProductoMostrado = false;
    // The special sound is raised only for sale 1.
    if (m_numero == 1 && kCodigosEspeciales.contains(e.CodigoActual))
        m_ctx.Till.SonidoEspecial = true;
    // When a discount was removed, the running sums no longer fit the rows and are reread from the
    // table. Otherwise the line's amounts are added to them.
    if (descuentoQuitado) {
        recalcularSumas();
    } else {
        e.SubtotalAcumulado += e.SubtotalLinea;
        e.TotalAcumulado += e.TotalLinea;
    }
    m_cajas.Total = monto(e.TotalAcumulado);
}

// True when any row had a discount, which tells registrarProductos to reread the sums.
bool VentaEnCurso::quitarDescuento()
{
    // A discount spread at the till was given on the goods of that moment: once the goods
    // change it comes off every line, so lines, sums and the till's total agree, and the
    // cashier gives it again on the new subtotal.
    return m_db
               .exec(QStringLiteral("update %1 set DESCUENTO = 0, TOTAL = SUBTOTAL"
                                    " where CAJA = :caja and (DESCUENTO <> 0 or TOTAL <> SUBTOTAL)")
                         .arg(tabla()),
                     {{QStringLiteral("caja"), m_ctx.CajaActual}})
               .numRowsAffected()
        > 0;
}

// clave is taken by value, so the caller's bare key map stays unchanged for insertarLinea.
// Returning 0 means the line does not exist yet.
int VentaEnCurso::sumarALinea(QVariantMap clave)
{
    const EstadoVenta& e = estado();
    clave.insert({{QStringLiteral("cantidad"), e.CantidadActual},
                  {QStringLiteral("subtotal"), e.SubtotalLinea},
                  {QStringLiteral("total"), e.TotalLinea}});
    return m_db
        .exec(QStringLiteral("update %1 set CANTIDAD = CANTIDAD + :cantidad, SUBTOTAL = SUBTOTAL + :subtotal, "
                             "TOTAL = TOTAL + :total, DESCUENTO = 0 where CAJA = :caja and CODIDBASICO = :codigo")
                  .arg(tabla()),
              clave)
        .numRowsAffected();
}

void VentaEnCurso::insertarLinea(QVariantMap clave)
{
    const EstadoVenta& e = estado();
    // The price is parsed back from the formatted box, so it carries that formatting's precision.
    clave.insert({{QStringLiteral("descripcion"), m_cajas.Descripcion},
                  {QStringLiteral("precio"), money::parse(m_cajas.Precio).value_or(0)},
                  {QStringLiteral("cantidad"), e.CantidadActual},
                  {QStringLiteral("subtotal"), e.SubtotalLinea},
                  {QStringLiteral("total"), e.TotalLinea}});
    m_db.exec(QStringLiteral("insert into %1 (CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL, DESCUENTO, "
                             "TOTAL, CAJA) values (:codigo, :descripcion, :precio, :cantidad, :subtotal, 0, "
                             ":total, :caja)")
                  .arg(tabla()),
              clave);
}

void VentaEnCurso::recalcularSumas()
{
    // The sums start from the lines stored, so a sale parked before a restart adds up too.
    EstadoVenta& e = estado();
    // coalesce makes an empty sale sum to 0. The aggregate always returns exactly one row, so
    // q.next() has a row to read.
    QSqlQuery q = m_db.exec(
        QStringLiteral("select coalesce(sum(SUBTOTAL), 0), coalesce(sum(TOTAL), 0) from %1 where CAJA = :caja")
            .arg(tabla()),
        {{QStringLiteral("caja"), m_ctx.CajaActual}});
    q.next();
    e.SubtotalAcumulado = q.value(0).toDouble();
    e.TotalAcumulado = q.value(1).toDouble();
}

void VentaEnCurso::calculaAfectoExento()
{
    EstadoVenta& e = estado();
    double afecto = 0;
    double exento = 0;
    // The inner join leaves out lines whose product is missing from MAESPRDT, so they count as
    // neither affected nor exempt.
    QSqlQuery q = m_db.exec(
        QStringLiteral("select v.TOTAL, p.IMPUESTO from %1 v join MAESPRDT p on p.CODIDBASICO = v.CODIDBASICO "
                       "where v.CAJA = :caja")
            .arg(tabla()),
        {{QStringLiteral("caja"), m_ctx.CajaActual}});
    while (q.next())
        (q.value(1).toInt() == 2 ? exento : afecto) += q.value(0).toDouble();
    e.MontoAfecto = afecto;
    e.MontoExento = exento;
}

// Also clears the running total box, but leaves the balance and the entry label untouched.
void VentaEnCurso::limpiarBoxs()
{
    for (QString* caja : {&m_cajas.IngCodigo, &m_cajas.Cantidad, &m_cajas.Descripcion, &m_cajas.DespCodigo,
                          &m_cajas.Precio, &m_cajas.Medida, &m_cajas.SubTotal, &m_cajas.Total})
        caja->clear();
}

// A quick totalize skips the empty-sale check, does not mark VentaTotalizada and turns off
// RevisarDescuentos. The result is true only when every step is reached without a refusal or a
// DbError.
bool VentaEnCurso::totalizar(bool rapido)
{
    m_foco = FocoIngreso::Totalizar;
    bool cerrar = false;
    seguro([&] {
        EstadoVenta& e = estado();
        // A weighed product waiting for its quantity has none to write yet.
        if (e.EsperaCantidad)
            return faltaCantidad();
        if (!rapido && cantidadLineas() == 0)
            return mensaje(QStringLiteral("Debe ingresar un producto para poder Totalizar."), FocoIngreso::Abortar);
        if (rapido)
            m_ctx.Till.RevisarDescuentos = false;
        // Writing the shown product also clears ProductoMostrado, so the closing that follows does
        // not ask about it.
        if (e.ProductoMostrado)
            escribirPendiente();
        calculaAfectoExento();
        limpiarBoxs();
        if (!rapido)
            m_ctx.Till.VentaTotalizada = m_numero;
        cerrar = true;
    });
    return cerrar;
}

// ContinuarVenta set to false keeps confirmarCierre from asking about an empty sale.
bool VentaEnCurso::abortar()
{
    if (!m_ctx.prompter.question(QStringLiteral("Desea abortar el ingreso de productos?")))
        return false;
    m_cajas.Etiqueta = kProducto;
    m_cajas.EtiquetaAzul = false;
    m_cajas.SubTotal.clear();
    m_ctx.Till.ContinuarVenta = false;
    return true;
}

bool VentaEnCurso::confirmarCierre()
{
    EstadoVenta& e = estado();
    bool& continuar = m_ctx.Till.ContinuarVenta;
    int lineas = 0;
    if (!seguro([&] { lineas = cantidadLineas(); }))
        return false;
    // Asks only while the sale is still continuing; after an abort it closes without asking.
    if (lineas == 0 && continuar) {
        if (!m_ctx.prompter.question(
                QStringLiteral("Desea terminar el ingreso de productos sin haber ingresado ninguno?")))
            return false;
        continuar = false;
    } else if (e.ProductoMostrado && continuar) {
        if (!m_ctx.prompter.question(QStringLiteral("Desea terminar el ingreso de productos?")))
            return false;
    }
    // A product still shown is dropped too: a later totalize must not write it into another sale.
    e.EsperaCantidad = e.LineaPendiente = e.ProductoMostrado = false;
    limpiarBoxs();
    m_foco = FocoIngreso::Codigo;
    return true;
}

QList<LineaVenta> VentaEnCurso::lineas() const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select %1 from %2 where CAJA = :caja").arg(kColumnasLinea, tabla()),
                            {{QStringLiteral("caja"), m_ctx.CajaActual}});
    QList<LineaVenta> filas;
    while (q.next())
        filas.append(leerLinea(q));
    return filas;
}

int VentaEnCurso::cantidadLineas() const
{
    return m_db.scalar(QStringLiteral("select count(*) from %1 where CAJA = :caja").arg(tabla()),
                       {{QStringLiteral("caja"), m_ctx.CajaActual}})
        .toInt();
}

QString VentaEnCurso::textoLineas() const
{
    return textoLineas(cantidadLineas());
}

// Gives an empty text for 0; for 3 it gives "3  Productos en esta Venta".
QString VentaEnCurso::textoLineas(int cantidad)
{
    return cantidad == 0 ? QString() : QStringLiteral("%1  Productos en esta Venta").arg(cantidad);
}

// Called when the screen is shown. The total box is refreshed only when no product is on screen
// and the stored sum is not 0.
void VentaEnCurso::activar()
{
    m_cajas.Saldo.clear();
    try {
        recalcularSumas();
    } catch (const DbError&) {
        // Only the display of the sums: the next step that needs the database reports it.
    }
    if (!estado().ProductoMostrado && estado().TotalAcumulado != 0)
        m_cajas.Total = monto(estado().TotalAcumulado);
}

// ---------------------------------------------------------------------------------------------

IngresoVentas::IngresoVentas(AppContext& ctx, ServiciosIngreso& servicios) : m_ctx(ctx)
{
    // All three sales always exist; TresVentas only limits cambiarVenta.
    for (int n = 1; n <= 3; ++n)
        m_ventas[n - 1] = std::make_unique<VentaEnCurso>(ctx, n, servicios);
}

IngresoVentas::~IngresoVentas() = default;

VentaEnCurso& IngresoVentas::actual()
{
    // VentaActual is 1..3 and is shared through ctx.Till.
    return venta(m_ctx.Till.VentaActual);
}

// paso is usually ±1. With VentaActual 3 and paso +1 the target is 4, which is refused and leaves
// the current sale unchanged.
bool IngresoVentas::cambiarVenta(int paso)
{
    const int destino = m_ctx.Till.VentaActual + paso;
    if (!m_ctx.TresVentas || destino < 1 || destino > 3)
        return false;
    m_ctx.Till.VentaActual = destino;
    return true;
}

void IngresoVentas::activar()
{
    m_imprimir = m_ctx.ImprimirBoleta;
    // Registering is on whenever printing is.
    m_registrar = m_imprimir || m_ctx.RegistrarBoleta;
    for (auto& venta : m_ventas)
        venta->activar();
}

// Turning printing off leaves registering as it was.
void IngresoVentas::setImprimir(bool imprimir)
{
    m_imprimir = m_ctx.ImprimirBoleta = imprimir;
    guardarIni(QStringLiteral("Imp"), imprimir);
    // A printed receipt is always registered.
    if (imprimir) {
        m_registrar = m_ctx.RegistrarBoleta = true;
        guardarIni(QStringLiteral("GrabaBol"), true);
    }
}

void IngresoVentas::setRegistrar(bool registrar)
{
    // Ignored when registrarHabilitado() returns false.
    if (!registrarHabilitado())
        return;
    m_registrar = registrar;
    m_ctx.RegistrarBoleta = registrar;
    guardarIni(QStringLiteral("GrabaBol"), registrar);
}

void IngresoVentas::guardarIni(const QString& clave, bool valor)
{
    // The switch is this PC's preference; when the file cannot be written it still holds in
    // memory until the program ends.
    IniFile ini(m_ctx.root.configIni());
    // Stored as "S" or "N" under section "Imagen". Nothing is written when the file cannot be
    // loaded, and the result of save is not checked.
    if (!ini.load())
        return;
    ini.setValue(QStringLiteral("Imagen"), clave, valor ? QStringLiteral("S") : QStringLiteral("N"));
    ini.save();
}

// Counts only the sales other than the current one.
bool IngresoVentas::ventasPendientes() const
{
    const int actual = m_ctx.Till.VentaActual;
    try {
        for (int n = 1; n <= 3; ++n)
            if (n != actual && m_ventas[n - 1]->cantidadLineas() > 0)
                return true;
    } catch (const DbError&) {
        // Only an indicator: it stays off when the count cannot be read.
    }
    return false;
}

bool IngresoVentas::confirmarCierre()
{
    // The print choice is copied into Till before closing, so the closed sale carries the switch
    // as it is now.
    m_ctx.Till.ImprimirEstaVenta = m_imprimir;
    return actual().confirmarCierre();
}

bool IngresoVentas::totalizar(bool rapido)
{
    // The sale is closed only when totalizing succeeds.
    return actual().totalizar(rapido) && confirmarCierre();
}

bool IngresoVentas::abortar()
{
    // Closing runs only after the cashier confirms the abort.
    return actual().abortar() && confirmarCierre();
}

}  // namespace abarrix
