/*
 * Loads the shop's settings from the database into the application context. ActualizaVarios reads
 * every VARIOS row in ORDEN order and gives each row to three appliers: applyEveryRow for kinds 15
 * and 16, then applyNamed, which matches the ITEM text, and applyKind, which maps TIPOITEM and
 * runs only when no name matched. Font settings are then swapped for a fixed face when their file
 * is in utilitarios, and the register's correlative printer is read from VARIOSCORRE.
 * ColorDesdeTexto turns the colour setting's text into 0xRRGGBB for applyColor.
 */
#include "foundation/Settings.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/ValoresIniciales.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace abarrix {

namespace {

constexpr quint32 kColorPredeterminado = 0x000000;  // the labels' normal text colour

// Every whole-number setting goes through this conversion, so they all share money::round's
// handling of the stored double before the cast.
int rounded(double v)
{
    return static_cast<int>(money::round(v));
}

// Rows recognised by their ITEM text; the first match wins and the row's kind is then ignored.
bool applyNamed(AppContext& c, const QString& item, double valor)
{
    // Only COPIAS is compared without regard to case; the other names must match exactly, so "iva"
    // falls through to applyKind. CodigoBalanza keeps two digits of the value printed with three
    // decimals: 0.250 prints as "0.250", and mid(2, 2) gives "25".
    if (item == QLatin1String("IVA"))
        c.TasaIVA = valor;
    else if (item.toUpper() == QLatin1String("COPIAS"))
        c.CopiasBoleta = rounded(valor);
    else if (item == QLatin1String("Bebida"))
        c.TasaBebida = valor;
    else if (item == QLatin1String("Cerveza"))
        c.TasaCerveza = valor;
    else if (item == QLatin1String("CodigoBalanza"))
        c.PrefijoBalanza = QString::number(valor, 'f', 3).mid(2, 2);
    else if (item == QLatin1String("Vino"))
        c.TasaVino = valor;
    else if (item == QLatin1String("Pisco"))
        c.TasaPisco = valor;
    else if (item == QLatin1String("Licor"))
        c.TasaLicor = valor;
    else if (item == QLatin1String("Whisky"))
        c.TasaWhisky = valor;
    else if (item == QLatin1String("Bebidas 2"))
        c.TasaBebidas2 = valor;
    else if (item == QLatin1String("Puntos"))
        c.FactorPuntos = valor;
    else if (item == QLatin1String("MinBoleta"))
        c.MinimoBoleta = valor;
    else
        return false;
    // A true result tells ActualizaVarios to skip applyKind for this row.
    return true;
}

void applyColor(AppContext& c, const QString& item)
{
    if (const auto color = ColorDesdeTexto(item)) {
        c.ColorEtiquetas = *color;
        return;
    }
    // A mistyped colour must not keep the shop from opening: fall back and say it once.
    c.ColorEtiquetas = kColorPredeterminado;
    // The flag lives in the context, so reloading the same bad colour does not warn again.
    if (!c.ColorEtiquetasInvalidoAvisado) {
        c.ColorEtiquetasInvalidoAvisado = true;
        c.prompter.warning(
            QStringLiteral("El color de las etiquetas \"%1\" no es válido; se usa el color predeterminado.")
                .arg(item));
    }
}

// Maps a row's TIPOITEM to one context field. Texts come from ITEM and numbers from VALOR; unknown
// kinds are ignored.
void applyKind(AppContext& c, int tipo, const QString& item, double valor)
{
    switch (tipo) {
    case 5: c.NombreLocal = item; break;
    case 6: c.DireccionLocal = item; break;
    case 7: c.ValidarSaldo = rounded(valor); break;
    case 8: c.DescuentoMaximo = rounded(valor); break;
    case 9: c.EnlaceAyuda1 = item; break;
    case 10: c.EnlaceAyuda2 = item; break;
    case 11: c.EnlaceAyuda3 = item; break;
    case 14: c.FamiliasEditables = item == QLatin1String("S"); break;
    case 17: {
        const int v = rounded(valor);
        // Only 1 and 2 are kept; any other rounded value, negatives included, gives "0".
        c.TipoBoleta = v == 1 ? QStringLiteral("1") : v == 2 ? QStringLiteral("2") : QStringLiteral("0");
        break;
    }
    case 18: applyColor(c, item); break;
    case 19: c.TraspasosSinBodega = rounded(valor) == 1; break;
    case 22: c.PuertoBoleta = item; break;
    case 23: c.LargoBoleta = rounded(valor); break;
    case 24: c.PuertoGaveta = item; break;
    case 25: c.MostrarVisor = rounded(valor) == 1; break;
    // Kinds 26 and 29 count any nonzero value as on, 2 included. Kinds 19, 25, 27 and the
    // cash-rounding kind need exactly 1.
    case 26: c.MediosDePago = rounded(valor) != 0; break;
    case 27: c.ControlStockCritico = rounded(valor) == 1; break;
    case 28:
        c.ClavePermisoDescuento = item;
        c.PorcentajePermisoDescuento = rounded(valor);
        break;
    case 29: c.MontosConDecimales = rounded(valor) != 0; break;
    case kTipoRedondeoEfectivo: c.RedondeoEfectivo = rounded(valor) == 1; break;
    case 100: c.FuenteEtiquetas = item; break;
    case 101: c.FuenteEdiciones = item; break;
    case 102: c.FuenteCombos = item; break;
    case 103: c.FuentePaneles = item; break;
    case 104: c.FuenteGrupos = item; break;
    case 105: c.FuenteCasillas = item; break;
    case 107: c.FuenteGrillas = item; break;
    case 108: c.FuenteFormularios = item; break;
    case 109: c.FuenteMascaras = item; break;
    case 110: c.FuenteBotones = item; break;
    default: break;
    }
}

// Kinds 15 and 16 are read from every row, whether or not its name matched.
void applyEveryRow(AppContext& c, int tipo, double valor)
{
    // This is called before applyNamed, so these kinds are read even from a row whose ITEM is,
    // say, "IVA".
    if (tipo == 15)
        c.PuntosActivos = rounded(valor) == 1;
    else if (tipo == 16)
        c.MostrarListaCom = rounded(valor) == 1;
}

// A font setting naming a file delivered in the utilities folder means that file's face.
void resolveFontFiles(AppContext& c)
{
    for (QString* font : {&c.FuenteEtiquetas, &c.FuenteEdiciones, &c.FuenteCombos, &c.FuentePaneles,
                          &c.FuenteGrupos, &c.FuenteCasillas, &c.FuenteGrillas, &c.FuenteFormularios,
                          &c.FuenteMascaras, &c.FuenteBotones}) {
        // A setting whose file exists under utilitarios is replaced by the fixed face name. An
        // empty setting, or one with no such file, is kept as it is.
        if (!font->isEmpty() && QFileInfo::exists(c.root.file(QStringLiteral("utilitarios/") + *font)))
            *font = QStringLiteral("GlasgowRR Medium");
    }
}

}  // namespace

void ActualizaVarios(AppContext& c)
{
    // These values are zeroed first, so one whose row has left VARIOS does not keep the value from
    // an earlier call. Other settings keep their old value when their row is absent.
    c.TasaIVA = c.TasaBebida = c.TasaCerveza = c.TasaVino = c.TasaPisco = c.TasaLicor = c.TasaWhisky =
        c.MinimoBoleta = 0;

    // Rows come in ascending ORDEN, so a later row for the same setting overwrites an earlier one.
    QSqlQuery rows = c.db.exec(QStringLiteral("select ITEM, VALOR, TIPOITEM from VARIOS order by ORDEN"));
    while (rows.next()) {
        const QString item = rows.value(0).toString();
        const double valor = rows.value(1).toDouble();
        const int tipo = rows.value(2).toInt();
        applyEveryRow(c, tipo, valor);
        if (!applyNamed(c, item, valor))
            applyKind(c, tipo, item, valor);
    }
    resolveFontFiles(c);

    const QVariant impresora = c.db.scalar(
        QStringLiteral("select VALORTEXTO from VARIOSCORRE where ITEM = 1 and CAJA = :caja"),
        {{QStringLiteral("caja"), c.CajaActual}});
    // When the result is invalid, the printer from an earlier call stays.
    if (impresora.isValid())
        c.ImpresoraCorrelativo = impresora.toString();
}

QStringList ArchivosFuentes(AppContext& c)
{
    QStringList files;
    QSqlQuery rows = c.db.exec(
        QStringLiteral("select ITEM from VARIOS where TIPOITEM >= 100 group by ITEM"));
    while (rows.next())
        files << c.root.file(QStringLiteral("utilitarios/") + rows.value(0).toString());
    return files;
}

std::optional<quint32> ColorDesdeTexto(const QString& text)
{
    // The named colours the shop's settings may carry, as 0xRRGGBB.
    static const QHash<QString, quint32> names = {
        {"clblack", 0x000000},   {"clmaroon", 0x800000}, {"clgreen", 0x008000},
        {"clolive", 0x808000},   {"clnavy", 0x000080},   {"clpurple", 0x800080},
        {"clteal", 0x008080},    {"clgray", 0x808080},   {"clsilver", 0xC0C0C0},
        {"clred", 0xFF0000},     {"cllime", 0x00FF00},   {"clyellow", 0xFFFF00},
        {"clblue", 0x0000FF},    {"clfuchsia", 0xFF00FF}, {"claqua", 0x00FFFF},
        {"clwhite", 0xFFFFFF},   {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xA6CAF0},
        {"clcream", 0xFFFBF0},   {"clmedgray", 0xA0A0A4}, {"clltgray", 0xC0C0C0},
        {"cldkgray", 0x808080},  {"clwindowtext", 0x000000}, {"clwindow", 0xFFFFFF},
        {"clbtnface", 0xF0F0F0}, {"clbtntext", 0x000000}, {"clhighlight", 0x0078D7},
        {"clcaptiontext", 0x000000}, {"clgraytext", 0x6D6D6D},
    };
    const QString t = text.trimmed();
    // The input is trimmed and names are matched in lower case, so " clNavy " finds clnavy.
    if (const auto it = names.constFind(t.toLower()); it != names.cend())
        return *it;
    bool ok = false;
    // The prefixes "$" and "0x" (in any case) mean hex, and anything else is read as decimal. A
    // negative number parses but is rejected below.
    qlonglong n = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16)
                  : t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                           : t.toLongLong(&ok, 10);
    if (!ok || n < 0 || n > 0xFFFFFFFFLL)
        return std::nullopt;
    // The top byte is dropped and the outer bytes are swapped. For example, "$00FF0000" gives n =
    // 0xFF0000, and the result is 0x0000FF.
    const quint32 bgr = static_cast<quint32>(n) & 0xFFFFFF;
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

}  // namespace abarrix
