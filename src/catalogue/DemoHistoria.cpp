/*
 * Writes a past history into the sample shop by calling the program's own registration routines.
 * First come the sample customers and suppliers, then one transaction per day. Each day's
 * purchases, drawer adjustments, sales, debt payments and transfers are chosen from the day's
 * number and a fixed pseudo-random sequence. Each registration stamps its rows with today's date,
 * so fechar runs right after it and moves those rows to the moment chosen. Messages and questions
 * go to a silent prompter whose last text explains a failure, and generarHistoria reports how many
 * days were written.
 */
#include "catalogue/DemoHistoria.h"

#include "catalogue/CatalogoProductos.h"
#include "catalogue/Compras.h"
#include "catalogue/Precios.h"
#include "catalogue/Proveedores.h"
#include "catalogue/SalidaBodega.h"
#include "credit/CancelaCredito.h"
#include "credit/Clientes.h"
#include "credit/VentaCredito.h"
#include "data/Database.h"
#include "foundation/APICaja.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Progreso.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"
#include "foundation/Settings.h"
#include "sales/RegistroVenta.h"

#include <QSqlQuery>

namespace abarrix::demo {

namespace {

const QString kUsuario = QStringLiteral("cajero");

// A fixed sequence, so every new sample shop gets the same history.
class Azar {
public:
    // The result runs from 0 to n − 1, so n must be positive. The state advances on every call, so
    // one call added or removed anywhere changes everything drawn after it.
    int operator()(int n)
    {
        m_estado = m_estado * 1103515245u + 12345u;
        return int((m_estado >> 16) % quint32(n));
    }

private:
    quint32 m_estado = 20260301;
};

// A RUT as the maintenance screens keep it: the number and its check character.
QString rutCon(int numero)
{
    return QString::number(numero) + ValidaRut(QString::number(numero));
}

struct ProductoHistoria {
    QString codigo;
    QString descripcion;
    double precio = 0;
    bool pesado = false;
};

// The pointer points into m_productos, which is not changed after leerProductos, so it stays valid
// for the whole history.
struct Linea {
    const ProductoHistoria* producto;
    double cantidad;
    double total() const { return money::round(cantidad * producto->precio); }
};

// How a sale is paid: a means of payment, or credit (receipt, notebook, or receipt credit with
// a cash part).
struct Pago {
    QString medio = QStringLiteral("EFECTIVO");
    int credito = -1;  // -1 none; TipoCreditoVenta otherwise: 0 receipt, 1 notebook, 2 mixed
    QString rut;
    int descuento = 0;  // percent off every line
};

// The kinds of the sample customers, in the order they are created: receipt (0), notebook (1)
// or both (2).
const QList<std::pair<const char*, int>>& personas()
{
    static const QList<std::pair<const char*, int>> lista{
        {"MARIA SOTO", 0}, {"JUAN CARRASCO", 1}, {"ROSA FUENTES", 2}, {"PEDRO MUNOZ", 2}, {"CARMEN ROJAS", 0}};
    return lista;
}

// The credit a customer buys on: receipt customers on receipts, notebook customers on the
// notebook, the others on the notebook or on receipt credit with a cash part.
int tipoCreditoDe(int cliente, bool libreta)
{
    const int tipo = personas()[cliente].second;
    // A customer of kind 2 buys on the notebook (1) when `libreta`, otherwise on receipt credit
    // with a cash part (2). Kinds 0 and 1 always keep their own.
    return tipo == 2 ? (libreta ? 1 : 2) : tipo;
}

// The registrations tell the user what they did ("Grabación Exitosa"); while the history is
// written nobody is there to read it. The last text is kept to explain a failure.
class Silencio : public Prompter {
public:
    void message(Icon, const QString& text, const QString&) override { ultimo = text; }
    // Every question the registrations ask is answered no.
    bool question(const QString& text, const QString&, Icon) override
    {
        ultimo = text;
        return false;
    }
    bool warningQuestion(const QString& text) override { return question(text, {}, Icon::Warning); }

    QString ultimo;
};

class Historia {
public:
    // Works on this PC's register of `ctx` with the shop's settings, through a context of its own
    // that tells nobody.
    Historia(const AppContext& ctx, const QDate& hoy) : m_ctx(ctx.root, ctx.db, m_silencio), m_db(ctx.db), m_hoy(hoy)
    {
        m_ctx.CajaActual = ctx.CajaActual;
        m_ctx.NumeroCajaActual = ctx.NumeroCajaActual;
        m_ctx.UsuarioActual = m_ctx.UsuarioAutoriza = kUsuario;
    }

    // Writes the history: the set-up first, then each day in a transaction of its own. Throws
    // DbError, having rolled back the day it failed in.
    void generar(int dias, Progreso* progreso)
    {
        ActualizaVarios(m_ctx);
        {
            Transaction t(m_db);
            clientesYProveedores();
            t.commit();
        }
        leerProductos();
        for (int hechos = 0; hechos < dias; ++hechos) {
            // A progress that answers false stops between days without an error, and the days
            // already committed stay.
            if (progreso && !progreso->avanzar(kPreparandoDemo, hechos, dias))
                return;
            Transaction t(m_db);
            // Days run from `dias` days ago to yesterday, numbered downwards: with dias = 30 the
            // first is today − 30 with number 30, and the last is yesterday with number 1. Every
            // date lies before today, so rows already moved no longer match fechar's filter.
            dia(m_hoy.addDays(hechos - dias), dias - hechos);
            t.commit();
            // The count grows only after a commit, so it never includes the day that failed.
            ++m_diasEscritos;
        }
        if (progreso)
            progreso->avanzar(kPreparandoDemo, dias, dias);
    }

    int diasEscritos() const { return m_diasEscritos; }

private:
    void clientesYProveedores();
    void leerProductos();
    void dia(const QDate& fecha, int numero);
    void venta(const QDateTime& momento, int tipo, const QList<Linea>& lineas, const Pago& pago,
               const QString& causa = QString());
    void compra(const QDateTime& momento, TipoCompra tipo, int lineas);
    void pagoDeuda(const QDateTime& momento, const QString& rut);
    void caja(const QDateTime& momento, int codigo, const QString& causa, double monto);
    void fechar(const QDateTime& momento);
    QList<Linea> lineasAlAzar(int cuantas);

    // What the history could not write, with the reason the program gave.
    DbError fallo(const QString& que) const { return DbError(que + QStringLiteral(": ") + m_silencio.ultimo); }

    Silencio m_silencio;
    AppContext m_ctx;
    Database& m_db;
    QDate m_hoy;
    Azar m_azar;
    QList<ProductoHistoria> m_productos;
    QStringList m_clientes;
    QStringList m_proveedores;
    int m_diasEscritos = 0;
};

void Historia::clientesYProveedores()
{
    MantClientes clientes(m_ctx);
    int n = 0;
    for (const auto& [nombre, tipo] : personas()) {
        Cliente c;
        // RUTs step by 2345678 from 11111111, so the five customers get distinct numbers.
        c.rut = rutCon(11111111 + 2345678 * n);
        c.nombre = QString::fromUtf8(nombre);
        c.direccion = QStringLiteral("PASAJE %1 #%2").arg(n + 1).arg(100 + 7 * n);
        c.fono = QStringLiteral("9%1").arg(81234560 + n);
        c.codInterno = QStringLiteral("C%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        c.codBarra = QStringLiteral("29000000%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        c.tipoCredito = tipo;
        c.estadoCredito = tipo;  // enabled for its own kind of credit
        c.deuMaxBoleta = QStringLiteral("150000");
        c.deuMaxLibreta = QStringLiteral("150000");
        c.fechaPago1 = QStringLiteral("5");
        c.fechaPago2 = QStringLiteral("20");
        // A refusal throws with the text m_silencio kept, before the setup transaction commits.
        if (!clientes.grabar(c, true))
            throw fallo(QStringLiteral("No se pudo crear el cliente de ejemplo ") + c.nombre);
        m_clientes << c.rut;
        ++n;
    }
    MantProveedores proveedores(m_ctx);
    const QList<std::pair<const char*, const char*>> empresas{
        {"DISTRIBUIDORA EL SOL", "ABARROTES"}, {"EMBOTELLADORA ANDINA", "BEBIDAS"}, {"LACTEOS DEL SUR", "LACTEOS"}};
    n = 0;
    for (const auto& [nombre, rubro] : empresas) {
        Proveedor p;
        // Suppliers get 76100200, 76101311 and 76102422, each with its check character.
        p.rut = rutCon(76100200 + 1111 * n);
        p.razon = QString::fromUtf8(nombre) + QStringLiteral(" LTDA");
        p.nombre = QString::fromUtf8(nombre);
        p.rubro = QString::fromUtf8(rubro);
        p.giro = QStringLiteral("DISTRIBUCION");
        p.direccion = QStringLiteral("AVENIDA INDUSTRIAL %1").arg(1000 + n);
        p.fono = QStringLiteral("22%1").arg(5550100 + n);
        p.fax = QStringLiteral("%1").arg(5550200 + n);
        p.contacto = QStringLiteral("VENTAS");
        if (!proveedores.grabar(p, true))
            throw fallo(QStringLiteral("No se pudo crear el proveedor de ejemplo ") + p.nombre);
        m_proveedores << p.rut;
        ++n;
    }
}

void Historia::leerProductos()
{
    // Two codes are kept out of the history's sales. Any measure other than "Unidad" counts as
    // weighed.
    QSqlQuery q = m_db.exec(QStringLiteral("select CODIDBASICO, DESCRIPCION, PRECIOVENTA, MEDIDA from MAESPRDT "
                                           " where CODIDBASICO not in ('8000', '8010') order by CODIDBASICO"));
    while (q.next())
        m_productos.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                            q.value(3).toString() != QStringLiteral("Unidad")});
}

QList<Linea> Historia::lineasAlAzar(int cuantas)
{
    QList<Linea> lineas;
    for (int i = 0; i < cuantas; ++i) {
        // A product drawn twice is skipped, not redrawn, so a sale can have fewer lines than
        // asked: 3 draws with one repeat give 2 lines.
        const ProductoHistoria& p = m_productos[m_azar(int(m_productos.size()))];
        bool repetido = false;
        for (const Linea& l : lineas)
            repetido = repetido || l.producto == &p;
        if (!repetido)
            lineas.append({&p, p.pesado ? 0.25 * (1 + m_azar(6)) : double(1 + m_azar(3))});
    }
    return lineas;
}

// One day of the shop: a purchase now and then in the morning, change put in the drawer, the
// customers' sales through the day (cash, cards, credit), a return, shrinkage, a debt payment,
// goods to the sales floor, and the takings withdrawn at closing.
void Historia::dia(const QDate& fecha, int numero)
{
    const auto a = [&](int hora, int minuto) { return QDateTime(fecha, QTime(hora, minuto)); };
    // The day's number decides the extra events: a purchase when it leaves 3 in sevens, a transfer
    // when it leaves 6 in nines, a supplier return when it leaves 11 in thirties, and likewise
    // below.
    if (numero % 7 == 3)
        compra(a(8, 15), TipoCompra::Compra, 6);
    if (numero % 9 == 6) {
        const ProductoHistoria& p = m_productos[m_azar(int(m_productos.size()))];
        SalidaBodega(m_db, false).traspasar(p.codigo, p.descripcion, p.precio, 2, a(8, 30));
    }
    if (numero % 30 == 11)
        compra(a(8, 40), TipoCompra::Devolucion, 1);
    // Code 10 puts 20000 of change into the drawer before the first sale.
    caja(a(8, 55), 10, QStringLiteral("Sencillo"), 20000);
    // Through the day, in order of time, until about half past seven.
    const int ventas = 8 + m_azar(7);
    for (int i = 0; i < ventas; ++i) {
        // Sales spread over eleven hours from 9:00, plus up to 599 s of jitter. With 8 sales the
        // step is 39600 / 8 = 4950 s, so the last starts at 18:37:30 at the earliest. With 14 the
        // step is 2828 s and the last falls between 19:12:44 and 19:22:43.
        const QDateTime momento = a(9, 0).addSecs(i * (11 * 3600 / ventas) + m_azar(600));
        // Out of 20 draws: 0 pays by credit card, 1–2 by debit card, 3–4 on customer credit (3
        // meaning notebook for kind 2), 19 takes 10% off, and the rest are plain cash.
        const int suerte = m_azar(20);
        Pago pago;
        if (suerte == 0) {
            pago.medio = QStringLiteral("T. CREDITO");
        } else if (suerte <= 2) {
            pago.medio = QStringLiteral("T. DEBITO");
        } else if (suerte <= 4) {
            const int cliente = m_azar(int(m_clientes.size()));
            pago.rut = m_clientes[cliente];
            pago.credito = tipoCreditoDe(cliente, suerte == 3);
        } else if (suerte == 19) {
            pago.descuento = 10;
        }
        // A credit sale is type 1, and every other customer sale type 0.
        venta(momento, pago.credito >= 0 ? 1 : 0, lineasAlAzar(1 + m_azar(4)), pago);
    }
    if (numero % 8 == 1)
        pagoDeuda(a(19, 40), m_clientes[(numero / 8) % m_clientes.size()]);
    // A return is type 3 and shrinkage type 2, one line each, with the cause passed on.
    if (numero % 5 == 2)
        venta(a(20, 10), 3, lineasAlAzar(1), Pago{}, QStringLiteral("Devolución"));
    if (numero % 6 == 4)
        venta(a(20, 20), 2, lineasAlAzar(1), Pago{}, QStringLiteral("Merma"));
    const double saldo = SaldoCaja(m_db, m_ctx.NumeroCajaActual);
    // A balance above 30000 is brought back to 20000 by withdrawing the difference.
    if (saldo > 30000)
        caja(a(21, 0), -1, QStringLiteral("Retiro"), money::round(saldo - 20000));
    if (numero % 10 == 5)
        caja(a(21, 5), -1, QStringLiteral("P. Factura"), 5000);
}

void Historia::venta(const QDateTime& momento, int tipo, const QList<Linea>& lineas, const Pago& pago,
                     const QString& causa)
{
    double subtotal = 0;
    double descuento = 0;
    for (const Linea& l : lineas) {
        // The discount is rounded per line, and the sale's discount is the sum of those: 10% of a
        // 1290 line is 129.
        const double rebaja = money::round(l.total() * pago.descuento / 100);
        // Lines are staged in TMPVENTA under this register before RegistraVenta runs. TOTAL is
        // computed in SQL as the subtotal less the discount.
        m_db.exec(QStringLiteral("insert into TMPVENTA (CAJA, CODIDBASICO, DESCRIPCION, PRECIO, CANTIDAD, SUBTOTAL, "
                                 " DESCUENTO, TOTAL) values (:caja, :c, :d, :p, :q, :s, :r, :s - :r)"),
                  {{"caja", m_ctx.CajaActual}, {"c", l.producto->codigo}, {"d", l.producto->descripcion},
                   {"p", l.producto->precio}, {"q", l.cantidad}, {"s", l.total()}, {"r", rebaja}});
        subtotal += l.total();
        descuento += rebaja;
    }
    const double total = subtotal - descuento;
    // Mixed credit pays a third in cash: a 3000 sale gives 1000 cash and a credit part of 2000.
    const double contado = pago.credito == 2 ? money::round(total / 3) : 0;
    DatosRegistroVenta d;
    d.TIPOVENTA = tipo;
    d.SUBTOTALVENTA = subtotal;
    d.DESCUENTOVENTA = descuento;
    d.TOTALVENTA = d.AFECTO = total;
    d.USUARIO = kUsuario;
    // IDAUX holds the customer's RUT on credit sales, the cashier on sales with a cause, and
    // nothing otherwise.
    d.IDAUX = tipo == 1 ? pago.rut : (causa.isEmpty() ? QString() : kUsuario);
    d.CAUSAAUX = causa;
    d.OPERCONBOL = tipo == 0 || tipo == 1 ? 1 : 0;
    d.TIPOCREDITOAUX = std::max(pago.credito, 0);
    d.TOTALCONBOL = contado;
    d.CAJA = m_ctx.NumeroCajaActual;
    d.CODVENDEDOR = 1;
    d.FORMAPAGO = pago.medio;
    DatosCredito credito;
    credito.RUT = pago.rut;
    credito.CAJA = m_ctx.NumeroCajaActual;
    credito.TOTAL = total;
    credito.TIPOCREDITO = pago.credito;
    credito.TIPOPAGO = pago.credito == 2 ? 3 : 2;
    credito.PARTE = pago.credito == 2 ? total - contado : 0;
    TrabajoDeVenta trabajo;
    // Only credit sales run BloquearTotalesDeuda before the sale and RegistraCredito after it,
    // with the sale's operation number.
    if (pago.credito >= 0)
        trabajo.antes = [&](Database& db) { BloquearTotalesDeuda(db, pago.rut); };
    trabajo.despues = [&](Database& db, const VentaRegistrada& registrada) {
        if (pago.credito >= 0)
            RegistraCredito(db, credito, registrada.NROOPERACION);
        // Redating runs once the sale is registered, so its rows are moved before anything else is
        // written.
        fechar(momento);
    };
    RegistraVenta(m_db, d, trabajo);
}

void Historia::compra(const QDateTime& momento, TipoCompra tipo, int lineas)
{
    const Tasas tasas = Tasas::desde(m_ctx);
    CatalogoProductos catalogo(m_db);
    DocumentoCompra documento(m_ctx, tipo);
    documento.iniciar(tipo);
    for (int i = 0; i < lineas; ++i) {
        const std::optional<Producto> p = catalogo.porCodigoBasico(m_productos[m_azar(int(m_productos.size()))].codigo);
        // A product that is not found, or is already in the document, is skipped, so a document
        // may have fewer lines than asked.
        if (!p || documento.cantidadIngresada(p->codIdBasico))
            continue;
        LineaCompra l;
        l.codigo = p->codIdBasico;
        // A purchase brings 12, 24 or 36 units, half of them to the floor. A return sends 2 units
        // back from the floor.
        l.unidades = tipo == TipoCompra::Compra ? 12.0 * (1 + m_azar(3)) : 2;
        // The line's value is the product's present cost, with taxes and no discounts.
        l.costos = compra::costos(p->costo, 0, 0, p->impuesto, false, tasas);
        l.margen = p->margen;
        l.precioVenta = p->precioVenta;
        l.destino = tipo == TipoCompra::Compra ? Destino::BodSala : Destino::Sala;
        l.aSala = l.unidades / 2;
        documento.agregar(l, *p);
    }
    CabeceraCompra cabecera;
    cabecera.tipo = tipo;
    cabecera.rutProveedor = m_proveedores[m_azar(int(m_proveedores.size()))];
    cabecera.nroFactura = 5000 + momento.date().dayOfYear();
    // For a return the header totals are negated, as CabeceraCompra asks of the caller.
    const double signo = tipo == TipoCompra::Compra ? 1 : -1;
    cabecera.total = signo * money::round(documento.totalBruto());
    cabecera.impuesto = signo * money::round(documento.impuestos());
    // grabar reports its failure through the prompter and returns none. That text becomes the
    // reason in the DbError.
    if (!documento.grabar(cabecera))
        throw fallo(QStringLiteral("No se pudo registrar la compra de ejemplo"));
    fechar(momento);
}

void Historia::pagoDeuda(const QDateTime& momento, const QString& rut)
{
    // coalesce turns a null debt into 0. A RUT with no TOTDEUDA row also reads as 0, so it pays
    // nothing.
    const double boleta = m_db.scalar(QStringLiteral("select coalesce(DEUDABOLETA, 0) from TOTDEUDA where RUT = :r"),
                                      {{"r", rut}}).toDouble();
    if (boleta <= 0)
        return;
    // Half the receipt debt, rounded, is paid.
    RegistrarPagoDeuda(m_ctx, rut, TipoDeuda::Boleta, money::round(boleta / 2),
                       RecalcularDeudaLibreta(m_db, rut, m_ctx.DeudaPrecioActual));
    fechar(momento);
}

void Historia::caja(const QDateTime& momento, int codigo, const QString& causa, double monto)
{
    const double antes = SaldoCaja(m_db, m_ctx.NumeroCajaActual);
    // Code 10 raises the balance by the amount, and any other code lowers it. Date and time are
    // passed as dd/MM/yyyy and hh:mm:ss text.
    AjustarCaja(m_db, momento.toString(QStringLiteral("dd/MM/yyyy")), momento.toString(QStringLiteral("hh:mm:ss")),
                codigo, m_ctx.NumeroCajaActual, antes + (codigo == 10 ? monto : -monto), antes, kUsuario, causa,
                QStringLiteral("DUEÑO"), monto);
}

// What a registration wrote with today's date goes to `momento`: a column that holds a day gets
// its day, one that holds a moment gets the moment.
void Historia::fechar(const QDateTime& momento)
{
    static const QStringList conHora{QStringLiteral("TRXSTOCK"), QStringLiteral("TRXCAJA"), QStringLiteral("OPDEUDA"),
                                     QStringLiteral("TRXDDBOL"), QStringLiteral("TRXDDLIB"), QStringLiteral("COMPRAS"),
                                     QStringLiteral("PRODCOMP")};
    static const QStringList sinHora{QStringLiteral("TOTOPERC"), QStringLiteral("BOLETAS"), QStringLiteral("DIFCOSTOS")};
    const QVariantMap binds{{QStringLiteral("dia"), QDateTime(momento.date(), QTime(0, 0))},
                            {QStringLiteral("m"), momento},
                            {QStringLiteral("hoy"), QDateTime(m_hoy, QTime(0, 0))}};
    // A FECHA at exactly midnight is treated as a day value and gets the day's midnight; any other
    // FECHA gets the full moment.
    const QString fecha = QStringLiteral("FECHA = iif(FECHA = cast(cast(FECHA as date) as timestamp), :dia, :m)");
    for (const QString& tabla : conHora)
        m_db.exec(QStringLiteral("update %1 set %2, HORA = :m where FECHA >= :hoy").arg(tabla, fecha), binds);
    for (const QString& tabla : sinHora)
        m_db.exec(QStringLiteral("update %1 set %2 where FECHA >= :hoy").arg(tabla, fecha), binds);
}

}  // namespace

bool generarHistoria(AppContext& ctx, const QDate& hoy, int dias, Progreso* progreso)
{
    Historia historia(ctx, hoy);
    try {
        historia.generar(dias, progreso);
        return true;
    } catch (const DbError& e) {
        // The days committed before the failure stay, so the message tells how many of the total
        // were written.
        ctx.prompter.error(QStringLiteral("No se pudo preparar toda la historia de la tienda de demostración; "
                                          "quedaron grabados %1 de %2 días, y la tienda se puede usar así.\n%3")
                               .arg(historia.diasEscritos())
                               .arg(dias)
                               .arg(e.message()));
        return false;
    }
}

}  // namespace abarrix::demo
