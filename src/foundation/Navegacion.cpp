/*
 * Builds what the menus and the advert and help panels show: advert pictures and Link.txt lines
 * taken from the data root, the web panel's address from the Config table, the main window's
 * caption and button pictures, plus the checks run before the sales floor opens and before the
 * security console starts. LeePublicidad chains AfichesPublicidad and LineasLink into
 * AplicarLineasLink. ResaltadoAyuda turns a caller's context code into a ResaltadoMapa, whose
 * color() gives each help-map label one colour. Apart from the static highlighting table nothing
 * is kept between calls.
 */
#include "foundation/Navegacion.h"

#include "data/Database.h"
#include "foundation/AppContext.h"
#include "foundation/PictureFiles.h"
#include "foundation/Prompter.h"
#include "platform/DataRoot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QStringDecoder>

namespace abarrix {

namespace {

const QString kCarpetaPromocion = QStringLiteral("IMAGENES/Promocion");
const QString kCarpetaLocales = QStringLiteral("IMAGENES/Locales");
// Link.txt is read for at most eight lines, the same eight that AplicarLineasLink reads as
// linea(1) to linea(8).
constexpr int kLineasLink = 8;

// Gives the five paths Afiche1.bmp to Afiche5.bmp under `carpeta` as the data root resolves them;
// whether they exist is not checked here.
std::array<QString, 5> afichesDe(const platform::DataRoot& root, const QString& carpeta)
{
    std::array<QString, 5> afiches;
    for (int i = 0; i < 5; ++i)
        afiches[i] = root.file(carpeta + QStringLiteral("/Afiche%1.bmp").arg(i + 1));
    return afiches;
}

// Shops write Link.txt with Windows editors: UTF-8 when it is valid, otherwise the Windows
// Western code page.
QString decodificaTexto(const QByteArray& bytes)
{
    // The whole buffer is decoded in one call, so hasError() afterwards tells whether any byte
    // sequence in it was invalid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    // If this Qt build lacks the Windows-1252 codec, Latin-1 is used, which decodes every byte.
    QStringDecoder windows("windows-1252");
    if (windows.isValid())
        return windows(bytes);
    return QString::fromLatin1(bytes);
}

}  // namespace

std::array<QString, 5> AfichesPublicidad(const platform::DataRoot& root)
{
    // A single missing file among the five switches all five to the shop's folder, so the panel
    // never mixes campaign and shop pictures.
    const std::array<QString, 5> campana = afichesDe(root, kCarpetaPromocion);
    for (const QString& afiche : campana)
        if (!QFileInfo(afiche).isFile())
            return afichesDe(root, kCarpetaLocales);
    return campana;
}

QStringList LineasLink(const platform::DataRoot& root)
{
    // Chosen apart from the pictures: a campaign folder with Link.txt but incomplete pictures
    // gives the shop's pictures with the campaign's lines.
    QString archivo = root.file(kCarpetaPromocion + QStringLiteral("/Link.txt"));
    if (!QFileInfo(archivo).isFile())
        archivo = root.file(kCarpetaLocales + QStringLiteral("/Link.txt"));
    QFile file(archivo);
    // A file that cannot be opened gives no lines, and AplicarLineasLink then leaves every
    // caption, hint and target empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lineas = decodificaTexto(file.readAll()).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();  // the final line break ends the last line, it starts none
    // Strips the carriage return of Windows "\r\n" line ends so captions and addresses carry no
    // stray character.
    for (QString& linea : lineas)
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
    return lineas.mid(0, kLineasLink);
}

void AplicarLineasLink(Publicidad& p, const QStringList& lineas)
{
    // linea(n) counts from 1; QStringList::value gives an empty string past the end, so a short
    // file leaves the later uses empty.
    auto linea = [&lineas](int n) { return lineas.value(n - 1); };
    for (int i = 0; i < 3; ++i)
        p.textos[i].texto = linea(i + 1);

    p.textos[0].ayuda = p.textos[0].destino = linea(4);
    p.imagen[0].ayuda = p.imagen[0].destino = linea(4);
    p.imagen[1].ayuda = linea(5);
    p.imagen[1].destino = linea(7);
    p.textos[2].ayuda = p.textos[2].destino = linea(6);
    p.imagen[2].ayuda = p.imagen[2].destino = linea(6);
    p.textos[1].ayuda = p.textos[1].destino = linea(7);
    p.imagen[3].ayuda = p.imagen[3].destino = linea(8);
}

Publicidad LeePublicidad(const platform::DataRoot& root)
{
    Publicidad p;
    p.afiches = AfichesPublicidad(root);
    AplicarLineasLink(p, LineasLink(root));
    return p;
}

QString DireccionProveedor()
{
    return QStringLiteral("https://www.elabarrix.cl");
}

QString DireccionWeb(Database& db)
{
    try {
        // Only the first Config row is read; no row, a blank or whitespace-only ENLACEWEB, or a
        // DbError thrown by exec all fall through to the vendor's address.
        QSqlQuery config = db.exec(QStringLiteral("select * from Config"));
        if (config.next()) {
            const QString enlace = config.value(QStringLiteral("ENLACEWEB")).toString().trimmed();
            if (!enlace.isEmpty())
                return enlace;
        }
    } catch (const DbError&) {
        // The panel is decoration: any failure shows the vendor's site.
    }
    return DireccionProveedor();
}

QString TituloPrincipal(const AppContext& ctx)
{
    return ctx.TituloVentanas + QStringLiteral(" - Nombre PC: ") + ctx.EquipoActual
        + QStringLiteral(" - Nombre Caja: ") + ctx.CajaActual + QStringLiteral(" - Impresora: ")
        + ctx.ImpresoraCorrelativo;
}

std::array<QString, 4> IconosMenuPrincipal(const platform::DataRoot& root)
{
    std::array<QString, 4> iconos;
    // Slot i holds ico(i+1); a missing .Dat leaves that slot empty and makes no copy.
    for (int i = 0; i < 4; ++i) {
        const QString nombre = QStringLiteral("ico%1").arg(i + 1);
        if (!QFileInfo(root.file(QStringLiteral("utilitarios/") + nombre + QStringLiteral(".Dat"))).isFile())
            continue;
        pictures::copyToBmp(root, {nombre});
        iconos[i] = pictures::bmpFile(root, nombre);
    }
    return iconos;
}

bool VerificaPuntos(const AppContext& ctx)
{
    // Only active points with a factor of 0 block; with points off the factor is not looked at.
    if (ctx.PuntosActivos && ctx.FactorPuntos == 0) {
        ctx.prompter.information(QStringLiteral(
            "Verifique que variable Puntos tenga un valor mayor a 0 desde opcion Mantención - "
            "Impuestos y boletas."));
        return false;
    }
    return true;
}

QString ProgramaConsola()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/consola");
}

bool IniciarConsola(const QString& programa, Prompter& prompter)
{
    // A missing file gets an information box and a failed start an error box; both return false.
    if (!QFileInfo(programa).isFile()) {
        prompter.information(QStringLiteral("Verifique que exista el programa [") + programa
                             + QLatin1Char(']'));
        return false;
    }
    // Ending this program when the console did not start would leave the shop with neither.
    if (!QProcess::startDetached(programa, {QStringLiteral("1")})) {
        prompter.error(QStringLiteral("No se pudo iniciar el programa [") + programa + QLatin1Char(']'));
        return false;
    }
    return true;
}

ColorMapa ResaltadoMapa::color(EtiquetaMapa etiqueta) const
{
    // Yellow is tested first, so a label that is both in `amarillas` and `azul` shows yellow.
    // Context 21: MenuPrincipal navy, SalaVentas and Ventas yellow, every other label white.
    if (amarillas.contains(etiqueta))
        return ColorMapa::Amarillo;
    return azul == etiqueta ? ColorMapa::Azul : ColorMapa::Blanco;
}

ResaltadoMapa ResaltadoAyuda(int contexto)
{
    using E = EtiquetaMapa;
    // For codes 2x and 4x the menu's label is yellow together with the entry's; codes 3x light
    // only the entry (31 gives Compras, not Bodega).
    static const QHash<int, QList<E>> amarillas = {
        {2, {E::SalaVentas}},
        {3, {E::Bodega}},
        {4, {E::Mantencion}},
        {5, {E::Informes}},
        {21, {E::SalaVentas, E::Ventas}},
        {22, {E::SalaVentas, E::ModificaPrecios}},
        {23, {E::SalaVentas, E::CancelaDeuda}},
        {24, {E::SalaVentas, E::AjustesCaja}},
        {31, {E::Compras}},
        {32, {E::Traspasos}},
        {33, {E::AjusteStock}},
        {41, {E::Mantencion, E::Productos}},
        {42, {E::Mantencion, E::Proveedores}},
        {43, {E::Mantencion, E::Clientes}},
        {44, {E::Mantencion, E::Operadores}},
        {45, {E::Mantencion, E::CambioClave}},
        {46, {E::Mantencion, E::Impuestos}},
        {47, {E::Mantencion, E::Margenes}},
        {48, {E::Mantencion, E::ActivacionProductos}},
        {49, {E::Mantencion, E::Familias}},
    };
    // Code 1, the main menu itself, has no navy label and only MenuPrincipal in yellow.
    if (contexto == 1)
        return {std::nullopt, {E::MenuPrincipal}};
    const auto it = amarillas.constFind(contexto);
    // An unlisted code gives the default value: no navy and no yellow label, so the whole map
    // stays white.
    if (it == amarillas.cend())
        return {};
    // Every listed code puts MenuPrincipal in navy beside its yellow labels.
    return {E::MenuPrincipal, *it};
}

}  // namespace abarrix
