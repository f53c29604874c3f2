#pragma once

#include "catalogue/CatalogoProductos.h"
#include "catalogue/Producto.h"

#include <array>
#include <functional>
#include <variant>

namespace abarrix {

struct AppContext;
class Prompter;

// The rules of product maintenance: creating, modifying and deleting products with their codes,
// prices, net values, stock limits and code pool. The screen copies its fields into `ficha()`
// before each call and shows `ficha()` and `estado()` after it; each call says where the focus
// goes next.
class MantProductos {
public:
    enum class Estado {
        Inactivo,
        CodigoNuevo,      // awaiting the basic code of a new product
        CodigoModificar,  // awaiting any code of the product to modify
        CodigoEliminar,   // awaiting any code of the product to delete
        Creando,
        Modificando,
    };
    // How the screen was opened.
    enum class Apertura { Menu, CrearDesdeCaja, Importado };
    // The screen's controls that take the focus.
    enum class Campo {
        Ninguno,  // the focus stays where it is
        IngCodBox, CodIDBasico, CodBarra, CodIDAmpliado, ComboEstado, Familia, Impuesto,
        Descripcion, ComboTipoActivo, ComboMedida, Costo, Margen, PrecioVenta, IngreStock,
        BtnReceta, Grabar, Nuevo, Terminar,
    };
    struct Foco {
        Campo campo = Campo::Ninguno;
        bool seleccionar = false;  // select the field's text
        bool operator==(const Foco&) const = default;
    };
    // The screen's texts.
    struct Ficha {
        QString ingCodBox;
        QString codIdBasico;
        QString codBarra;
        QString codIdAmpliado;
        QString estado;
        QString familia;
        int impuesto = -1;  // none chosen
        QString descripcion;
        QString tipoActivo;
        QString medida;
        QString costo;
        QString margen;
        QString precioVenta;
    };
    // What the search offers for the code box.
    enum class Busqueda { CodigosLibres, Modificar, Eliminar };

    explicit MantProductos(AppContext& ctx);

    Estado estado() const { return m_estado; }
    Ficha& ficha() { return m_ficha; }
    const Ficha& ficha() const { return m_ficha; }
    QStringList familias() const { return m_familias; }
    bool camposVisibles() const { return m_estado == Estado::Creando || m_estado == Estado::Modificando; }
    bool codigoVisible() const;
    bool esCompuesto() const;
    // Set when a product was saved for the sale entry screen; the screen then closes itself.
    bool productoGrabado() const { return m_productoGrabado; }
    bool debeCerrarse() const { return m_cerrar; }
    // Called when a product about to be deleted should be on show, before the question.
    void setAlMostrar(std::function<void()> f) { m_alMostrar = std::move(f); }

    // Opening: idle from the menu; straight into a new product when the till asks to create one;
    // straight into modifying the product just imported under `codigoAImportar`.
    Foco abrir(Apertura apertura, const QString& codigoAImportar = {});

    Foco nuevo();
    Foco modificar();
    Foco eliminar();
    // Enter in the code box.
    Foco codigoIngresado();
    // Which search the code box opens.
    Busqueda busqueda() const;
    // The search closed with a chosen code, or with none.
    Foco busquedaTerminada(const std::optional<QString>& codigo);

    // Enter (or leaving) the bar code / extended code: false refuses a code of another product.
    bool codBarraConfirmado();
    bool codAmpliadoConfirmado();
    // Enter in the price fields; `cambiado` tells whether the text was edited since last read.
    Foco costoConfirmado(bool cambiado);
    Foco margenConfirmado(bool cambiado);
    Foco precioConfirmado();

    Foco grabar();

    // The stock limits the dialog starts from, with the description it shows; nothing when the
    // dialog cannot open (idle, or a product without stock row, which is told).
    std::optional<LimitesStock> limitesParaDialogo();
    // The dialog closed: with the four limits on OK, without them otherwise.
    Foco stockIngresado(const std::optional<LimitesStock>& limites);
    // Back from the recipe with its cost.
    Foco recetaCalculada(double costoReceta);

    // Cancelar: asks, and on Yes drops the work. True when the work was dropped.
    bool cancelar();
    // Closing the screen: asks where work is open. True when the screen may close.
    bool puedeCerrar();

private:
    // Modify and Delete: the code box, unless there is no product at all.
    Foco esperarCodigo(Estado estado, const QString& sinProductos);
    Foco codigoNuevoIngresado(const QString& codigo);
    Foco codigoExistenteIngresado(const QString& texto);
    Foco eliminarProducto(const Producto& producto);
    void mostrarCampos(Estado estado);
    void volverAInactivo();
    QString preguntaAbandono(bool alCerrar) const;
    bool codigoDeOtro(const std::optional<QString>& otro, const QString& mensaje);
    // The first save check that fails, told to the user, with the field to fix.
    std::optional<Campo> faltaDato();
    Producto productoDeFicha() const;
    void cargar(const Producto& p);

    AppContext& m_ctx;
    CatalogoProductos m_catalogo;
    Apertura m_apertura = Apertura::Menu;
    Estado m_estado = Estado::Inactivo;
    Ficha m_ficha;
    QStringList m_familias;
    // Last cost and margin read; -1 until read, and again after a price was computed.
    double m_costoLeido = -1;
    double m_margenLeido = -1;
    std::optional<LimitesStock> m_limites;  // entered in the stock dialog for this product
    bool m_productoGrabado = false;
    bool m_cerrar = false;
    std::function<void()> m_alMostrar;
};

// The stock limits dialog: the four limits, each a number of 0 or more.
class IngresoStock {
public:
    enum Limite { MinSalaBodega, MaxSalaBodega, MinSala, MaxSala };
    using Textos = std::array<QString, 4>;

    static Textos textos(const LimitesStock& limites);
    // Enter in a limit: a negative or unreadable value is refused with its message.
    static bool confirmar(Prompter& prompter, const QString& texto);
    // OK: the first missing limit, told to the user; or the four limits.
    static std::variant<Limite, LimitesStock> aceptar(Prompter& prompter, const Textos& textos);
    // Closing other than by OK or Abortar asks; true to close.
    static bool puedeCerrar(Prompter& prompter);
};

}  // namespace abarrix
