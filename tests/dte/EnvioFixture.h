/*
 * Builds the test data for the sending queue. Three text generators nest into each other: a stamp
 * goes inside a receipt document, and that document goes inside a signed envelope. So a folio and
 * amount given at the top reappear in the document's header and in its stamp. FixtureEnvio writes
 * envelopes, documents and a registered sale into a throwaway database through its own Database.
 * Envelope ids come from a generator, so envelopes added later get higher ids, and the queue tests
 * depend on that order.
 */
#pragma once

#include "TestSupport.h"

#include "data/Database.h"

#include <QDateTime>
#include <QString>

namespace abarrix::test {

// A stamp as a CAF-signed receipt carries it: the document's data, the folio authorisation and
// the signatures (the values are well-formed, not verifiable: these tests read the stamp, they
// do not check it).
inline QString tedDePrueba(int folio, double monto, const QString& item = QStringLiteral("PAN AMASADO"))
{
    // The placeholders are filled in order: the folio for %1, then the amount with no decimals
    // (3600.0 becomes "3600"), then the item text. The item goes last, so a percent sign inside it
    // is never taken for a placeholder.
    return QStringLiteral(
               "<TED version=\"1.0\"><DD><RE>76123456-0</RE><TD>39</TD><F>%1</F><FE>2026-03-07</FE>"
               "<RR>66666666-6</RR><RSR>CLIENTE ANONIMO</RSR><MNT>%2</MNT><IT1>%3</IT1>"
               "<CAF version=\"1.0\"><DA><RE>76123456-0</RE><RS>ALMACEN DOÑA ROSA LTDA</RS><TD>39</TD>"
               "<RNG><D>1</D><H>5000</H></RNG><FA>2026-01-02</FA><RSAPK><M>0a4O6Kbx8Qj3K4iWSP4w7KneZYeJ+g/"
               "prihYtIEolKt3cykSxl1zO8vSXu397QhTmsX7SBEudTUx++2zDXBhZw==</M><E>Aw==</E></RSAPK><IDK>100</IDK></DA>"
               "<FRMA algoritmo=\"SHA1withRSA\">g1AQX0sy8NJugX52k2hTJEZAE9Cuul6pqYBdFxj1N17umW7zG/hAavCALKByHzdYAfZ3"
               "LhGTXCai5zNxOo4lDQ==</FRMA></CAF><TSTED>2026-03-07T09:05:00</TSTED></DD>"
               "<FRMT algoritmo=\"SHA1withRSA\">GbmDcS9e/jVC2LsLIe1iRV12Bf6lxsILtbQiCkh6mbjckFCJ7fj/kakFTS06Jo8iS4HXvJj3"
               "oYZuey53Krniew==</FRMT></TED>")
        .arg(folio)
        .arg(monto, 0, 'f', 0)
        .arg(item);
}

// A receipt document: its totals as the SII's schema names them, and the stamp.
inline QString documentoDePrueba(int folio, double monto, double iva)
{
    // Each arg fills the lowest placeholder still left. The folio fills both %1 (the ID attribute
    // and Folio), then come MntTotal, IVA, MntNeto as monto minus iva, and last the stamp for the
    // same folio and amount. For 3600 and 575 the header reads net 3025, VAT 575, total 3600.
    return QStringLiteral(
               "<DTE version=\"1.0\"><Documento ID=\"B%1\"><Encabezado><IdDoc><TipoDTE>39</TipoDTE><Folio>%1</Folio>"
               "</IdDoc><Emisor><RUTEmisor>76123456-0</RUTEmisor><RznSocEmisor>ALMACEN DOÑA ROSA LTDA</RznSocEmisor>"
               "</Emisor><Totales><MntNeto>%4</MntNeto><IVA>%3</IVA><MntTotal>%2</MntTotal></Totales></Encabezado>"
               "%5</Documento></DTE>")
        .arg(folio)
        .arg(monto, 0, 'f', 0)
        .arg(iva, 0, 'f', 0)
        .arg(monto - iva, 0, 'f', 0)
        .arg(tedDePrueba(folio, monto));
}

// A signed sending envelope as queued: ISO-8859-1, its cover naming the company and the sender.
inline QString envioDePrueba(int folio)
{
    // Only the folio varies between envelopes. Each holds a single document of 3600 with VAT 575,
    // which is consistent with a VAT-inclusive split: 3600/1.19 ≈ 3025.2, leaving 574.8, which
    // rounds to 575.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
               "<EnvioBOLETA xmlns=\"http://www.sii.cl/SiiDte\" version=\"1.0\"><SetDTE ID=\"SetDoc\">"
               "<Caratula version=\"1.0\"><RutEmisor>76123456-0</RutEmisor><RutEnvia>11222333-K</RutEnvia>"
               "<RutReceptor>60803000-K</RutReceptor><FchResol>2014-08-22</FchResol><NroResol>80</NroResol>"
               "<TmstFirmaEnv>2026-03-07T09:05:10</TmstFirmaEnv><SubTotDTE><TpoDTE>39</TpoDTE><NroDTE>1</NroDTE>"
               "</SubTotDTE></Caratula>%1</SetDTE><Signature>firma</Signature></EnvioBOLETA>")
        .arg(documentoDePrueba(folio, 3600, 575));
}

// A test database with rows of the electronic receipt filled at will.
class FixtureEnvio {
public:
    // The database file is placed under m_root's directory. This works only because m_root is
    // declared before m_base and is therefore constructed first.
    FixtureEnvio() : m_base(m_root.path() + QStringLiteral("/dte.fdb")) {}

    Database& db() { return m_base.db(); }
    ConnectionParams params() const { return m_base.params(); }
    TempDataRoot& root() { return m_root; }

    // Takes the next value of the envelope generator as the row id, so ids grow in the order
    // envelopes are added. It returns that id so tests can refer back to the row. The state
    // defaults to pending, as a newly queued envelope would be.
    int agregarEnvio(const QString& xml, const QString& estado = QStringLiteral("PENDIENTE"),
                     const QString& trackId = {})
    {
        const int id = db().scalar(QStringLiteral("select next value for GEN_DTE_ENVIO from RDB$DATABASE")).toInt();
        // An empty track id is bound as a typed SQL NULL rather than an empty string, so an
        // envelope that was never uploaded shows TRACKID as null.
        db().exec(QStringLiteral("insert into DTE_ENVIO (ID, XML, ESTADO, TRACKID) values (:id, :x, :e, :t)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("x"), xml},
                   {QStringLiteral("e"), estado},
                   {QStringLiteral("t"), trackId.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : trackId}});
        return id;
    }

    // Writes a document row whose stored stamp and XML are generated from its folio and amount.
    // The till and issue date are fixed. An invalid envio binds a typed NULL, leaving the document
    // outside any envelope.
    void agregarDocumento(int folio, int nroOperacion, double monto, const QVariant& envio = {}, int tipo = 39)
    {
        // VAT in the stored XML is whatever remains after taking the net out of a VAT-inclusive
        // amount. For 990: 990/1.19 ≈ 831.93, so VAT is round(158.07) = 158 and the header's net
        // is 832.
        db().exec(QStringLiteral("insert into DTE_DOCUMENTO (TIPODTE, FOLIO, NROOPERACION, CAJA, FECHAEMISION, "
                                 "MONTOTOTAL, TED, XML, ENVIO) values (:tipo, :f, :op, 'CAJA1', '2026-03-07', :m, :ted, "
                                 ":xml, :envio)"),
                  {{QStringLiteral("tipo"), tipo},
                   {QStringLiteral("f"), folio},
                   {QStringLiteral("op"), nroOperacion},
                   {QStringLiteral("m"), monto},
                   {QStringLiteral("ted"), tedDePrueba(folio, monto)},
                   {QStringLiteral("xml"), documentoDePrueba(folio, monto, std::round(monto - monto / 1.19))},
                   {QStringLiteral("envio"), envio.isValid() ? envio : QVariant(QMetaType::fromType<int>())}});
    }

    // A registered sale of two lines (one exempt), $3.600 paid, receipt 8123.
    void agregarVenta(int nroOperacion)
    {
        // Products are inserted only while the master table is empty, so registering several sales
        // in one fixture never repeats codes 0001 and 0002.
        if (db().scalar(QStringLiteral("select count(*) from MAESPRDT")).toInt() == 0) {
            db().exec(QStringLiteral("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, IMPUESTO, PRECIOVENTA) "
                                     "values ('0001', 'PAN AMASADO', 0, 1200)"));
            db().exec(QStringLiteral("insert into MAESPRDT (CODIDBASICO, DESCRIPCION, IMPUESTO, PRECIOVENTA) "
                                     "values ('0002', 'HUEVOS DE CAMPO', 2, 250)"));
        }
        // Every row of the sale is keyed by the same operation number, built once and bound into
        // each insert.
        const QVariantMap op{{QStringLiteral("op"), nroOperacion}};
        db().exec(QStringLiteral("insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, "
                                 "TOTAL, NRODOC) values (:op, 0, '2026-03-07 09:05:00', 3700, 100, 3600, 501)"),
                  op);
        db().exec(QStringLiteral("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, SUBTOTAL, "
                                 "DESCUENTO) values (:op, '0001', 2, 1200, 2400, 100)"),
                  op);
        db().exec(QStringLiteral("insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD, PRECIOVENTA, SUBTOTAL, "
                                 "DESCUENTO) values (:op, '0002', 5, 250, 1250, 0)"),
                  op);
        // The receipt row points back to the sale through NROOPER. This gives the document for
        // that operation a sale whose total, 3600, can be printed.
        db().exec(QStringLiteral("insert into BOLETAS (BOLETA, FECHA, MONTO, CAJA, NROOPER) "
                                 "values (8123, '2026-03-07 09:05:00', 3600, 'CAJA1', :op)"),
                  op);
    }

    // The column name is pasted into the statement text because identifiers cannot be bound
    // parameters, so callers pass only known column names. A NULL column comes back as a null
    // QVariant, which the tests check with isNull.
    QVariant campo(int id, const QString& columna)
    {
        return db().scalar(QStringLiteral("select %1 from DTE_ENVIO where ID = :id").arg(columna),
                           {{QStringLiteral("id"), id}});
    }

private:
    // Members are destroyed in reverse declaration order, so m_root's directory outlives m_base.
    TempDataRoot m_root;
    TestDatabase m_base;
};

}  // namespace abarrix::test
