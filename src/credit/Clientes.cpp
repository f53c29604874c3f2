/*
 * Keeps customer records. aceptarRut turns the RUT box text into the stored key; verificar checks
 * each box in screen order and grabar saves only after it passes; cargar turns a stored record
 * back into box texts; eliminar removes a debt-free customer along with its totals row and
 * enciphered copies. Messages go through the context's prompter. aceptarRut, grabar and eliminar
 * catch DbError and show it, while codigoAjeno, cargar, hayClientes and deuda let it through. A
 * 16-bit stream cipher in the anonymous namespace turns a RUT into the letter key used for
 * TRXDEUDO rows.
 */
#include "credit/Clientes.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/Rut.h"

#include <QSqlQuery>
#include <array>

namespace abarrix {

namespace {

// This message is shown for every save failure, in place of the database's own message.
const QString kErrorGrabar = QStringLiteral("ERROR: Imposible realizar la Grabación. Contacte su distribuidor.");

// The key of customer copies; the same wherever a copy is enciphered.
constexpr char kClaveCopias[] = "abx7k2";

// PC1 stream cipher, 128-bit key, 16-bit arithmetic.
class Pc1 {
public:
    // Copies at most 16 key bytes; a shorter key leaves the remaining bytes at the zero they were
    // initialised with.
    explicit Pc1(const char* clave)
    {
        for (int k = 0; clave[k] && k < 16; ++k)
            m_cle[k] = static_cast<unsigned char>(clave[k]);
    }

    // Each call folds a fresh 16-bit value from assemble into one byte by XORing its halves, and
    // XORs that byte into c. It then XORs the input byte into every key byte, so each output
    // depends on all earlier input bytes as well as the key. m_x1a2 and m_si also carry over
    // between calls.
    unsigned char cifrar(unsigned char c)
    {
        const quint16 inter = assemble();
        const auto cfc = static_cast<unsigned char>(inter >> 8);
        const auto cfd = static_cast<unsigned char>(inter & 0xff);
        for (auto& b : m_cle)
            b ^= c;
        return c ^ (cfc ^ cfd);
    }

private:
    // Mixes word m_i through a fixed sequence of swaps, multiplications and additions. The quint16
    // variables keep each result to 16 bits. It stores the new word and running value and advances
    // m_i.
    quint16 code()
    {
        quint16 dx = m_x1a2 + m_i;
        quint16 ax = m_x1a0[m_i];
        quint16 cx = 346;
        const quint16 bx = 20021;
        std::swap(ax, m_si);
        std::swap(ax, dx);
        if (ax != 0)
            ax = ax * bx;
        std::swap(ax, cx);
        if (ax != 0) {
            ax = ax * m_si;
            cx = ax + cx;
        }
        std::swap(ax, m_si);
        ax = ax * bx;
        dx = cx + dx;
        ax = ax + 1;
        m_x1a2 = dx;
        m_x1a0[m_i] = ax;
        ++m_i;
        return ax ^ dx;
    }

    // Builds eight words from key byte pairs, each XORed with the word before it; for example,
    // bytes 0x01 and 0x02 make par(0) 0x0102. It runs code once per word and XORs the eight
    // results. m_i is reset so the next byte starts again at word 0.
    quint16 assemble()
    {
        auto par = [this](int k) { return quint16(m_cle[2 * k] * 256 + m_cle[2 * k + 1]); };
        m_x1a0[0] = par(0);
        quint16 inter = code();
        for (int k = 1; k < 8; ++k) {
            m_x1a0[k] = m_x1a0[k - 1] ^ par(k);
            inter ^= code();
        }
        m_i = 0;
        return inter;
    }

    std::array<unsigned char, 16> m_cle{};
    std::array<quint16, 8> m_x1a0{};
    quint16 m_x1a2 = 0;
    quint16 m_si = 0;
    quint16 m_i = 0;
};

// A box holding only spaces counts as empty.
bool vacio(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

MantClientes::MantClientes(AppContext& ctx) : m_ctx(ctx), m_db(ctx.db) {}

void MantClientes::tell(const QString& text) { m_ctx.prompter.information(text); }

std::optional<QString> MantClientes::aceptarRut(const QString& textoCaja)
{
    const QString texto = textoCaja.trimmed();
    if (texto.isEmpty()) {
        tell(QStringLiteral("Debe Ingresar un Número de Rut."));
        return std::nullopt;
    }
    bool ok = false;
    // The first 8 characters are the number and the 9th is the check character. For example,
    // "001234567" gives 123456 and "7", stored as "1234567". Text that is not a number becomes 0
    // here rather than a refusal.
    qlonglong numero = texto.left(8).toLongLong(&ok);
    if (!ok)
        numero = 0;
    const QString dv = texto.mid(8, 1).trimmed();
    if (numero < 0 || dv.isEmpty()) {
        tell(QStringLiteral("Rut No Válido."));
        return std::nullopt;
    }
    const QString clave = QString::number(numero) + dv;
    try {
        // The duplicate test runs before the check-character test, so a registered RUT is reported
        // as already entered even when its check character is wrong.
        if (m_db.scalar(QStringLiteral("select count(*) from MAESDEUR where RUT = :r"), {{"r", clave}}).toInt() > 0) {
            tell(QStringLiteral("Rut ya ingresado. Ingrese otro."));
            return std::nullopt;
        }
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return std::nullopt;
    }
    // Only the comparison is uppercased: the returned key keeps the check character exactly as
    // typed.
    if (dv.toUpper() != ValidaRut(QString::number(numero))) {
        tell(QStringLiteral("Rut Incorrecto."));
        return std::nullopt;
    }
    tell(QStringLiteral("Rut Aceptado."));
    return clave;
}

// Kind 0 allows state 0 or 3, kind 1 allows 1 or 3, and kind 3 allows only 3. Kind 2, and any
// other value, accepts every state; for example, kind 0 with state 1 is refused.
QString MantClientes::mensajePar(int tipo, int estado)
{
    switch (tipo) {
    case 0:
        return estado == 0 || estado == 3 ? QString() : QStringLiteral("Opción no válida. Tipo de Crédito es Boleta.");
    case 1:
        return estado == 1 || estado == 3 ? QString() : QStringLiteral("Opción no válida. Tipo de Crédito es Libreta");
    case 3:
        return estado == 3 ? QString() : QStringLiteral("Opción no válida. Cliente sin Crédito.");
    default:
        return {};
    }
}

// The code is compared with the internal code, bar code and RUT of every other customer, so an
// internal code equal to someone's bar code is also refused. The customer's own row is excluded by
// RUT.
bool MantClientes::codigoAjeno(const QString& codigo, const QString& rutPropio)
{
    return m_db.scalar(QStringLiteral("select count(*) from MAESDEUR where "
                                      "((CODINTDEUDOR = :c) or (CODBARRA = :c) or (RUT = :c)) and RUT <> :r"),
                       {{"c", codigo}, {"r", rutPropio}}).toInt() > 0;
}

bool MantClientes::limiteValido(const QString& texto)
{
    // Text that money::parse rejects counts as 0 and fails just as a zero does.
    return money::parse(texto).value_or(0) > 0;
}

MantClientes::Campo MantClientes::verificar(const Cliente& c)
{
    auto falla = [this](Campo campo, const QString& texto) {
        tell(texto);
        return campo;
    };
    if (vacio(c.nombre))
        return falla(Campo::Nombre, QStringLiteral("Debe ingresar el Nombre del Cliente."));
    if (vacio(c.fono))
        return falla(Campo::Fono, QStringLiteral("Debe ingresar el teléfono del cliente."));
    if (vacio(c.direccion))
        return falla(Campo::Direccion, QStringLiteral("Debe ingresar la dirección del cliente."));
    // The length limit counts the untrimmed text, though grabar stores the trimmed text.
    if (vacio(c.codInterno) || c.codInterno.size() > 10 || codigoAjeno(c.codInterno, c.rut))
        return falla(Campo::CodInterno, QStringLiteral("Código Interno no válido o asignado a otro cliente. "
                                                       "Debe ingresar nuevamente."));
    if (vacio(c.codBarra) || codigoAjeno(c.codBarra, c.rut))
        return falla(Campo::CodBarra, QStringLiteral("Código de Barra no válido o asignado a otro cliente. "
                                                     "Debe ingresar nuevamente."));
    // Kind 3 needs neither limit, because usaBoleta and usaLibreta are both false for it.
    if (c.tipoCredito < 0 || c.tipoCredito > 3)
        return falla(Campo::TipoCredito, QStringLiteral("Debe ingresar un tipo de crédito para el cliente."));
    if (c.estadoCredito < 0 || c.estadoCredito > 3)
        return falla(Campo::EstadoCredito, QStringLiteral("Debe ingresar un estado de crédito para el cliente."));
    if (const QString par = mensajePar(c.tipoCredito, c.estadoCredito); !par.isEmpty())
        return falla(Campo::EstadoCredito, par);
    // A limit the kind needs must be a number above zero, not merely non-empty: a zero limit
    // would refuse every credit sale, a text one would be stored as nothing.
    if (usaBoleta(c.tipoCredito) && !limiteValido(c.deuMaxBoleta))
        return falla(Campo::DeuMaxBoleta, QStringLiteral("Debe ingresar el monto de deuda máximo boleta del cliente."));
    if (usaLibreta(c.tipoCredito) && !limiteValido(c.deuMaxLibreta))
        return falla(Campo::DeuMaxLibreta,
                     QStringLiteral("Debe ingresar el monto de deuda máximo libreta del cliente."));
    if (vacio(c.fechaPago1))
        return falla(Campo::FechaPago1, QStringLiteral("Debe ingresar la primera fecha de pago."));
    if (vacio(c.fechaPago2))
        return falla(Campo::FechaPago2, QStringLiteral("Debe ingresar la segunda fecha de pago."));
    return Campo::Ninguno;
}

bool MantClientes::grabar(const Cliente& c, bool nuevo)
{
    try {
        // Called inside the try because codigoAjeno queries can throw. A refusal has already been
        // told, so the method returns false without another message.
        if (verificar(c) != Campo::Ninguno)
            return false;
        Transaction trx(m_db);
        // A new customer's TOTDEUDA row with zero debts is written in the same transaction as its
        // MAESDEUR row.
        if (nuevo)
            m_db.exec(QStringLiteral("insert into TOTDEUDA (RUT, DEUDABOLETA, DEUDALIBRETA, AUXDDLIB) "
                                     "values (:r, 0, 0, 0)"),
                      {{"r", c.rut}});
        // A new ID is drawn from IDDEUDOR on every save, updates included, since the update
        // columns also set ID.
        const int id = m_db.scalar(QStringLiteral("execute procedure IDDEUDOR")).toInt();
        const QVariantMap v{{"id", id},
                            {"rut", c.rut},
                            {"ci", c.codInterno.trimmed()},
                            {"cb", c.codBarra.trimmed()},
                            {"nom", c.nombre.trimmed()},
                            {"dir", c.direccion.trimmed()},
                            {"fono", c.fono.trimmed()},
                            {"tc", c.tipoCredito},
                            {"ec", c.estadoCredito},
                            {"mb", money::parse(c.deuMaxBoleta).value_or(0)},
                            {"ml", money::parse(c.deuMaxLibreta).value_or(0)},
                            {"f1", c.fechaPago1.trimmed().toInt()},
                            {"f2", c.fechaPago2.trimmed().toInt()}};
        const QString cols = QStringLiteral(
            "ID = :id, CODINTDEUDOR = :ci, CODBARRA = :cb, NOMBRE = :nom, DIRECCION = :dir, FONO = :fono, "
            "TIPOCREDITO = :tc, ESTADOCREDITO = :ec, DEUDAMAXBOLETA = :mb, DEUDAMAXLIBRETA = :ml, "
            "PRIFECHPAGO = :f1, SEGFECHPAGO = :f2");
        if (nuevo)
            m_db.exec(QStringLiteral("insert into MAESDEUR (ID, RUT, CODINTDEUDOR, CODBARRA, NOMBRE, DIRECCION, "
                                     "FONO, TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA, "
                                     "PRIFECHPAGO, SEGFECHPAGO, NROCORR) values (:id, :rut, :ci, :cb, :nom, "
                                     ":dir, :fono, :tc, :ec, :mb, :ml, :f1, :f2, 0)"),
                      v);
        else if (m_db.exec(QStringLiteral("update MAESDEUR set ") + cols + QStringLiteral(" where RUT = :rut"), v)
                     .numRowsAffected() != 1)
            throw DbError(kErrorGrabar);
        trx.commit();
    } catch (const DbError&) {
        m_ctx.prompter.error(kErrorGrabar);
        return false;
    }
    tell(QStringLiteral("Grabación Exitosa."));
    return true;
}

std::optional<Cliente> MantClientes::cargar(const QString& rut)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select RUT, NOMBRE, DIRECCION, FONO, CODINTDEUDOR, CODBARRA, "
                                           "TIPOCREDITO, ESTADOCREDITO, DEUDAMAXBOLETA, DEUDAMAXLIBRETA, "
                                           "PRIFECHPAGO, SEGFECHPAGO from MAESDEUR where RUT = :r"),
                            {{"r", rut}});
    if (!q.next())
        return std::nullopt;
    Cliente c;
    c.rut = q.value(0).toString();
    c.nombre = q.value(1).toString();
    c.direccion = q.value(2).toString();
    c.fono = q.value(3).toString();
    c.codInterno = q.value(4).toString();
    c.codBarra = q.value(5).toString();
    // A null kind becomes -1, meaning not chosen. A state outside 0..3 becomes 3, and a null state
    // reads as 0.
    c.tipoCredito = q.value(6).isNull() ? -1 : q.value(6).toInt();
    const int estado = q.value(7).toInt();
    c.estadoCredito = estado < 0 || estado > 3 ? 3 : estado;
    // A null limit becomes an empty box text, so verificar tells it apart from a typed 0.
    c.deuMaxBoleta = q.value(8).isNull() ? QString() : money::format(q.value(8).toDouble());
    c.deuMaxLibreta = q.value(9).isNull() ? QString() : money::format(q.value(9).toDouble());
    c.fechaPago1 = q.value(10).toString();
    c.fechaPago2 = q.value(11).toString();
    return c;
}

bool MantClientes::hayClientes()
{
    return m_db.scalar(QStringLiteral("select count(*) from MAESDEUR")).toInt() > 0;
}

std::optional<DeudaCliente> MantClientes::deuda(const QString& rut)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select coalesce(DEUDABOLETA, 0), coalesce(DEUDALIBRETA, 0) "
                                           "from TOTDEUDA where RUT = :r"),
                            {{"r", rut}});
    if (!q.next())
        return std::nullopt;
    DeudaCliente d{q.value(0).toDouble(), q.value(1).toDouble()};
    // The stored notebook total is only refreshed at a lookup; the lines themselves are owed.
    const QVariant lineas = m_db.scalar(QStringLiteral("select sum(SUBTOTAL) from TRXDDLIB where RUT = :r"),
                                        {{"r", rut}});
    // A stored total of 80 with lines summing 95 gives 95. With no lines the sum is null and the
    // stored total stands.
    if (!lineas.isNull())
        d.libreta = std::max(d.libreta, lineas.toDouble());
    return d;
}

bool MantClientes::eliminar(const QString& rut)
{
    try {
        const auto d = deuda(rut);
        if (!d) {
            tell(QStringLiteral("Problema con la base de Totales de Deudas. Contacte su distribuidor."));
            return false;
        }
        // Any nonzero debt, a negative one included, keeps the customer.
        if (d->boleta != 0 || d->libreta != 0) {
            tell(QStringLiteral("Cliente con deudas. Deuda Boleta: ") + money::format(d->boleta) +
                 QStringLiteral(", Deuda Libreta: ") + money::format(d->libreta) + QStringLiteral(" ."));
            return false;
        }
        if (!m_ctx.prompter.question(QStringLiteral("Desea Borrar el Cliente?"))) {
            tell(QStringLiteral("Cliente se mantiene en la Base."));
            return false;
        }
        Transaction trx(m_db);
        // The debt is checked again under the delete, so a sale made meanwhile keeps the customer.
        if (m_db.exec(QStringLiteral("delete from TOTDEUDA where RUT = :r and coalesce(DEUDABOLETA, 0) = 0 "
                                     "and coalesce(DEUDALIBRETA, 0) = 0 and not exists "
                                     "(select 1 from TRXDDLIB where RUT = :r)"),
                      {{"r", rut}}).numRowsAffected() != 1) {
            tell(QStringLiteral("Cliente con deudas. No se puede eliminar."));
            return false;
        }
        // The customer row and its copies are removed only after the guarded totals delete has
        // matched exactly one row.
        m_db.exec(QStringLiteral("delete from MAESDEUR where RUT = :r"), {{"r", rut}});
        // Copies are found by the enciphered RUT, so this relies on rutCifrado giving the same
        // text for the same RUT.
        m_db.exec(QStringLiteral("delete from TRXDEUDO where RUT = :c"), {{"c", rutCifrado(rut)}});
        trx.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    tell(QStringLiteral("Cliente Eliminado de la Base."));
    return true;
}

QString MantClientes::rutCifrado(const QString& rut)
{
    // A fresh cipher is built on each call, so the output depends only on the RUT and the fixed
    // key.
    Pc1 pc1(kClaveCopias);
    QString out;
    for (const char ch : rut.toLatin1()) {
        const unsigned char c = pc1.cifrar(static_cast<unsigned char>(ch));
        // Each byte becomes two letters from 'a' to 'p', high nibble first: 0x5A gives "fk". A
        // 9-character RUT therefore yields 18 letters.
        out += QChar('a' + (c >> 4));
        out += QChar('a' + (c & 15));
    }
    return out;
}

}  // namespace abarrix
