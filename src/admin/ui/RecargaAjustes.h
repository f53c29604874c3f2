#pragma once

namespace abarrix {

struct AppContext;
class ApplicationFonts;

// After the shop's settings were saved: loads them again, makes their font files usable and
// dresses every open window with the fonts and colours now in force.
void RecargarAjustes(AppContext& ctx, ApplicationFonts& fuentes);

}  // namespace abarrix
