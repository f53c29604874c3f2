/*
 * Reads the Imagen section of Config.Ini into AppContext fields and writes single keys of it back.
 * Each Guardar function sets its context field first and then calls guardar, which loads the file,
 * sets one key and saves it; a failure is shown to the user and returns false, while the context
 * keeps the new value.
 */
#include "foundation/SeccionImagen.h"

#include "data/IniFile.h"
#include "foundation/AppContext.h"
#include "foundation/Prompter.h"

namespace abarrix {

namespace {

const QString kSeccion = QStringLiteral("Imagen");

bool guardar(AppContext& ctx, const QString& clave, const QString& valor)
{
    // The file is loaded again before each write, so the keys already in it stay as they are and
    // only one key changes.
    IniFile ini(ctx.root.configIni());
    QString error;
    bool ok = ini.load(&error);
    if (ok) {
        ini.setValue(kSeccion, clave, valor);
        ok = ini.save(&error);
    }
    // Either a load or a save failure shows IniFile's error text below the message.
    if (!ok)
        ctx.prompter.error(QStringLiteral("No se pudo guardar la configuración en Config.Ini.\n") + error);
    return ok;
}

}  // namespace

void LeerSeccionImagen(AppContext& ctx, const IniFile& ini)
{
    const auto texto = [&](const char* clave) { return ini.value(kSeccion, QLatin1String(clave)); };
    // Only an exact "S" counts as set; "s", "N" or a missing key count as not set.
    const auto marcado = [&](const char* clave) { return texto(clave) == QLatin1String("S"); };

    ctx.ImagenInicio = texto("Path");
    // Strech is on by default: only an exact "N" turns it off, the opposite default of the marcado
    // keys.
    ctx.AjustarImagenInicio = texto("Strech") != QLatin1String("N");
    ctx.TresVentas = marcado("TresVtas");
    ctx.DeudaPrecioActual = marcado("Pactual");
    ctx.DescuentoEnPorcentaje = marcado("Porce");
    ctx.ImprimirBoleta = marcado("Imp");
    ctx.RegistrarBoleta = marcado("GrabaBol");
    ctx.VentasPorValor = marcado("Valor");
    ctx.TituloVentanas = texto("Titulo");
    // Windows need a caption the cashier can tell apart in the task bar.
    if (ctx.TituloVentanas.isEmpty())
        ctx.TituloVentanas = QStringLiteral("El Abarrix");
    ctx.CarpetaValProd = texto("ValProd");
    // An empty ValProd falls back to the empty-database folder; DropBox has no fallback and may
    // stay empty.
    if (ctx.CarpetaValProd.isEmpty())
        ctx.CarpetaValProd = ctx.root.emptyDatabaseFolder();
    ctx.CarpetaDropBox = texto("DropBox");
}

bool GuardarImagenInicio(AppContext& ctx, const QString& archivo)
{
    ctx.ImagenInicio = archivo;
    return guardar(ctx, QStringLiteral("Path"), archivo);
}

bool GuardarAjusteImagen(AppContext& ctx, bool ajustar)
{
    ctx.AjustarImagenInicio = ajustar;
    // Stored as "S" or "N", which LeerSeccionImagen reads back through its "not N" test.
    return GuardarMarcaImagen(ctx, QStringLiteral("Strech"), ajustar);
}

bool GuardarMarcaImagen(AppContext& ctx, const QString& clave, bool marcada)
{
    return guardar(ctx, clave, marcada ? QStringLiteral("S") : QStringLiteral("N"));
}

QString CarpetaConfigurada(const AppContext& ctx, CarpetaImagen cual)
{
    return cual == CarpetaImagen::DropBox ? ctx.CarpetaDropBox : ctx.CarpetaValProd;
}

bool GuardarCarpeta(AppContext& ctx, CarpetaImagen cual, const QString& carpeta)
{
    const bool dropBox = cual == CarpetaImagen::DropBox;
    (dropBox ? ctx.CarpetaDropBox : ctx.CarpetaValProd) = carpeta;
    // The key is picked by the same flag that picked the context field, so field and file always
    // change together.
    return guardar(ctx, dropBox ? QStringLiteral("DropBox") : QStringLiteral("ValProd"), carpeta);
}

}  // namespace abarrix
