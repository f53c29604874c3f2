#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace abarrix {

namespace platform {
class DataRoot;
}
class Database;
class Prompter;
struct AppContext;

// ---------------------------------------------------------------- Help and advert panel

// One clickable item of the advert panel: what it shows, its hint and the address it opens.
struct EnlacePublicidad {
    QString texto;    // caption (text labels only)
    QString ayuda;    // hint
    QString destino;  // opened on a click; empty opens nothing
};

// What the advert panel of every screen shows.
struct Publicidad {
    std::array<QString, 5> afiches;          // picture files Afiche1..5.bmp
    std::array<EnlacePublicidad, 5> imagen;  // Afiche1..5: hint and click target
    std::array<EnlacePublicidad, 3> textos;  // Texto1..3: caption, hint and click target
};

// The five advert pictures: the campaign's (IMAGENES/Promocion) when all five are there,
// otherwise the shop's own (IMAGENES/Locales).
std::array<QString, 5> AfichesPublicidad(const platform::DataRoot& root);

// The lines of Link.txt, from the campaign folder when it has one, else from the shop's
// folder; empty when neither has it.
QStringList LineasLink(const platform::DataRoot& root);

// Applies the lines of Link.txt to the panel's texts, hints and click targets. Missing lines
// leave their uses empty; lines beyond the eighth are ignored.
void AplicarLineasLink(Publicidad& publicidad, const QStringList& lineas);

// Pictures and Link.txt together, as every screen loads them on creation.
Publicidad LeePublicidad(const platform::DataRoot& root);

// The vendor's own site: the web panel's address when the shop has none, and the brand shown
// by the first help link.
QString DireccionProveedor();

// The address of the web panel: ENLACEWEB of the first CONFIG row, or the vendor's site when
// it is empty or cannot be read.
QString DireccionWeb(Database& db);

// ---------------------------------------------------------------- Menus

// The main menu's caption: the screens' title followed by this PC, register and receipt
// counter. Built from the title each time, so it never grows.
QString TituloPrincipal(const AppContext& ctx);

// The main menu's optional button pictures, in the order SalaVentas, bBodega, bMantencion,
// Informes: each ico1..ico4.Dat of the utilities folder is copied to its .bmp (removed again at
// shutdown) and that copy is given; empty where the .Dat is missing.
std::array<QString, 4> IconosMenuPrincipal(const platform::DataRoot& root);

// Whether the sales floor may open: loyalty points in use need a factor other than 0. When
// they have none the user is told where to set it.
bool VerificaPuntos(const AppContext& ctx);

// ---------------------------------------------------------------- Security console

// Where the security console is installed: beside this program.
QString ProgramaConsola();

// Starts the security console `programa` with its single argument "1". Tells the user and
// returns false when it is missing or cannot be started.
bool IniciarConsola(const QString& programa, Prompter& prompter);

// ---------------------------------------------------------------- Help map

// The labels of the help map, one per menu and menu entry.
enum class EtiquetaMapa {
    MenuPrincipal,
    SalaVentas,
    Ventas,
    ModificaPrecios,
    CancelaDeuda,
    AjustesCaja,
    Bodega,
    Compras,
    Traspasos,
    AjusteStock,
    Mantencion,
    Productos,
    Proveedores,
    Clientes,
    Operadores,
    CambioClave,
    Impuestos,
    Margenes,
    ActivacionProductos,
    Familias,
    Informes,
};
inline constexpr int kEtiquetasMapa = static_cast<int>(EtiquetaMapa::Informes) + 1;

enum class ColorMapa { Blanco, Azul, Amarillo };

// How the help map shows the caller's place: the label in navy (if any) and those in yellow.
// Every other label stays white.
struct ResaltadoMapa {
    std::optional<EtiquetaMapa> azul;
    QList<EtiquetaMapa> amarillas;

    ColorMapa color(EtiquetaMapa etiqueta) const;
};

// The highlighting for a caller's context code; an unknown code highlights nothing.
ResaltadoMapa ResaltadoAyuda(int contexto);

}  // namespace abarrix
