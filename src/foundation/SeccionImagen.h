#pragma once

#include <QString>

namespace abarrix {

struct AppContext;
class IniFile;

// Reads this PC's switches of section Imagen of Config.Ini into the context, once, when the
// start screen is created. Flags count as set only when their value is exactly "S"; the start
// picture is stretched unless Strech is "N"; an empty ValProd means utilitarios/nueva.
void LeerSeccionImagen(AppContext& ctx, const IniFile& ini);

// The start screen's picture menu: takes the choice into the context and stores it in section
// Imagen of Config.Ini. When the file cannot be written the user is told and false returned;
// the choice still holds for this run.
bool GuardarImagenInicio(AppContext& ctx, const QString& archivo);
bool GuardarAjusteImagen(AppContext& ctx, bool ajustar);
// A flag key of section Imagen ("TresVtas", "Pactual"...) written as "S" or "N", told as above.
bool GuardarMarcaImagen(AppContext& ctx, const QString& clave, bool marcada);

// The folders the folder chooser sets: where exported files go (key DropBox), or where the
// legacy product table is read from (key ValProd).
enum class CarpetaImagen { DropBox, ValProd };
QString CarpetaConfigurada(const AppContext& ctx, CarpetaImagen cual);
// Takes the folder into the context and stores it in section Imagen, told as above.
bool GuardarCarpeta(AppContext& ctx, CarpetaImagen cual, const QString& carpeta);

}  // namespace abarrix
