#pragma once

#include "catalogue/CatalogoLegado.h"
#include "foundation/EstadoTill.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace abarrix {

struct AppContext;
class Database;
struct Producto;

// The texts of one sale's boxes as the cashier sees them. The entry rules read some of them back
// (the price, measure and quantity shown), so they live here and the screen only mirrors them.
struct CajasVenta {
    QString Etiqueta = QStringLiteral("Producto:");  // prompt of the code box
    bool EtiquetaAzul = false;  // blue while a weighed product waits
    QString IngCodigo;          // the code box
    QString DespCodigo;
    QString Descripcion;
    QString Precio;
    QString Cantidad;
    QString Medida;
    QString SubTotal;
    QString Total;
    QString Saldo;              // "Saldo:" and the shop's stock, or empty
};

// One row of a sale's lines table, as the grid shows it.
struct LineaVenta {
    QString codigo;
    QString descripcion;
    double precio = 0;
    double cantidad = 0;
    double subtotal = 0;
    double descuento = 0;
    double total = 0;
};

// Where the focus goes after a step.
enum class FocoIngreso {
    Codigo,              // the code box, cleared or as it is
    CodigoSeleccionado,  // the code box with its text selected
    Totalizar,
    Abortar,
};

// What the entry needs from other screens; the screen gives the real ones, tests their own.
class ServiciosIngreso {
public:
    virtual ~ServiciosIngreso() = default;
    // The product search of the till: the chosen basic code, or nothing when cancelled.
    virtual std::optional<QString> buscarProducto() = 0;
    // Product maintenance opened from the till, creating a product (`codigoAImportar` empty) or
    // completing one just imported from the legacy catalogue. True when a product was saved.
    virtual bool mantenerProducto(const QString& codigoAImportar) = 0;
    // Plays a sound: a file name in the data root's sounds folder. Failures are ignored.
    virtual void sonido(const QString& archivo) = 0;
    // The product of the legacy catalogue in `carpeta` whose key is `codigo`.
    virtual std::optional<ProductoLegado> productoLegado(const QString& carpeta, const QString& codigo)
    {
        return CatalogoLegado::buscar(carpeta, codigo);
    }
};

// The names of a sale's lines table: TMPVENTA, TMPVENT2, TMPVENT3.
QString tablaVenta(int numero);

// Appends to CarpetaDropBox/AlertaStockCritico.txt when the balance is at or below the minimum
// and the folder exists (writing the header first on a new file). Failures are ignored.
void ArchivoCritico(const AppContext& ctx, const QString& codigo, const QString& codBarra,
                    const QString& descripcion, double saldo, double minimo);

// One of the three parallel sales of a register: its rules for codes, quantities and lines.
// The three sales are three instances of this class differing only in their number (and thus
// their table and their state in ctx.Till.Ventas). Every line write commits at once.
// Database failures are told through the prompter's error box and leave the sale as it was.
class VentaEnCurso {
public:
    VentaEnCurso(AppContext& ctx, int numero, ServiciosIngreso& servicios);
    ~VentaEnCurso();

    int numero() const { return m_numero; }
    QString tabla() const { return tablaVenta(m_numero); }
    EstadoVenta& estado();
    const EstadoVenta& estado() const;
    CajasVenta& cajas() { return m_cajas; }
    const CajasVenta& cajas() const { return m_cajas; }
    // Where the last step left the focus.
    FocoIngreso foco() const { return m_foco; }

    // Enter in the code box with `texto` (also stored in the code box). `alTerminar` (the screen
    // showing the step's result) runs once the step is done; for a product found it runs inside
    // the step's transaction, so its reads cost no transaction of their own.
    void enter(const QString& texto, const std::function<void()>& alTerminar = {});
    // Numeric keypad "+" in the code box: the product search, then Enter with the chosen code.
    void buscar();

    // TOTALIZAR (click or Enter), or numeric keypad "+" on it (`rapido`). True when the screen
    // closes; the till state is set as the till expects.
    bool totalizar(bool rapido);
    // "Abortar" or Escape: asks, and on Yes the entry ends without totalizing. True when closing.
    bool abortar();
    // The question step every close passes through. True when the screen may close; then the
    // sale's pending flags and boxes are cleared.
    bool confirmarCierre();

    // This register's lines of the sale, and their number.
    QList<LineaVenta> lineas() const;
    int cantidadLineas() const;
    // The line counter's text: "<n>  Productos en esta Venta", empty when there are none.
    QString textoLineas() const;
    static QString textoLineas(int cantidad);

    // Activation: stock label cleared, prompt restored for an idle sale.
    void activar();

private:
    void procesar(const QString& texto);
    void etiquetaBalanza(const QString& texto);
    // A code found in the catalogue is shown (the previous line written): true. Whole in one
    // transaction, on screen too.
    bool mostrarSiExiste(const QString& texto);
    void mostrarProducto(const Producto& producto);
    void cantidadIngresada(const QString& texto);
    void descartar();
    void noEncontrado(const QString& texto);
    void registrarProductos();
    // Adds the shown line to the product's line; the number of lines changed (0 or 1).
    int sumarALinea(QVariantMap clave);
    void insertarLinea(QVariantMap clave);
    // Takes the till's discount off this sale's lines; true when a line had one.
    bool quitarDescuento();
    // `stockLeido`: the product's stock row was just read, it need not be sought again.
    bool validaCantidad(bool modoUnidad, bool stockLeido = false);
    void calculaAfectoExento();
    void limpiarBoxs();
    bool signoValido(const QString& texto);
    void escribirPendiente();
    void faltaCantidad();
    void trasMantenimiento(const QString& texto, bool grabado);
    void importarLegado(const QString& texto);
    void crearProducto(const QString& texto);
    bool esperaPesable() const;
    std::optional<LineaVenta> lineaDe(const QString& codigo) const;
    void recalcularSumas();
    QString monto(double valor) const;
    void mensaje(const QString& texto, FocoIngreso foco);
    // Runs a step, telling a database failure through the error box.
    bool seguro(const std::function<void()>& paso);

    AppContext& m_ctx;
    Database& m_db;
    int m_numero;
    ServiciosIngreso& m_servicios;
    CajasVenta m_cajas;
    FocoIngreso m_foco = FocoIngreso::Codigo;
    double m_precioVenta = 0;  // PRECIOVENTA of the shown product
    std::function<void()> m_alTerminar;    // what the screen runs when the step is done
};

// The three sales of the register and what they share: the sale shown, switching between
// sales, the print and register boxes (kept in step and saved to Config.Ini) and the
// pending-sale indicator of the till.
class IngresoVentas {
public:
    IngresoVentas(AppContext& ctx, ServiciosIngreso& servicios);
    ~IngresoVentas();

    VentaEnCurso& venta(int numero) { return *m_ventas[numero - 1]; }
    VentaEnCurso& actual();

    // Page Down (+1) and Page Up (-1): switches to the neighbouring sale, keeping everything of
    // the other one. False when the switch does not apply (TresVentas off, no neighbour).
    bool cambiarVenta(int paso);

    // Activation: the boxes take the settings, the stock labels are cleared.
    void activar();

    bool imprimir() const { return m_imprimir; }
    bool registrar() const { return m_registrar; }
    // The register box is locked checked while the receipt is printed.
    bool registrarHabilitado() const { return !m_imprimir; }
    void setImprimir(bool imprimir);
    void setRegistrar(bool registrar);

    // True when one of the two other sales has lines of this register.
    bool ventasPendientes() const;
    // The question step of a close, for the current sale; also sets ImprimirEstaVenta.
    bool confirmarCierre();
    // TOTALIZAR (or fast totalize) and "Abortar" of the current sale, with the close question
    // step. True when the screen closes.
    bool totalizar(bool rapido);
    bool abortar();

private:
    void guardarIni(const QString& clave, bool valor);

    AppContext& m_ctx;
    std::array<std::unique_ptr<VentaEnCurso>, 3> m_ventas;
    bool m_imprimir = false;
    bool m_registrar = false;
};

}  // namespace abarrix
