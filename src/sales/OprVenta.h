#pragma once

#include "credit/VentaCredito.h"
#include "sales/Merma.h"
#include "sales/RegistroVenta.h"
#include "sales/VentaTemporal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace abarrix {

struct AppContext;

// A receipt due after a registration, handed to the printing hook.
struct BoletaAImprimir {
    int venta = 1;                  // the sale (1..3) it came from: picks the report template
    int BOLETA = 0;                 // registered receipt number (0 when none was drawn)
    int NROOPERACION = 0;           // the registered operation
    QString boletaTexto;            // the receipt number drawn, empty when none was
    QString fecha;                  // when the products were entered ("dd/MM/yyyy")
    QString hora;                   // likewise ("hh:mm:ss")
    double total = 0;               // the till's Total
    double descuento = 0;           // the till's Descuento
    double afecto = 0;              // taxable amount
    QList<LineaVentaRegistrada> lineas;
};

// Prints a receipt the way TipoBoleta and LargoBoleta say. It may tell its own failures, or
// throw std::exception for the till to tell that the receipt printer is missing. Without one the
// till registers without printing.
using ImprimirBoletaSegunTipo = std::function<void(const BoletaAImprimir&)>;

// What the till asks of the screens and devices around it. The till's screen implements it;
// tests script it.
class EntornoOprVenta {
public:
    virtual ~EntornoOprVenta() = default;
    // The sale entry screen, modal, for sale Till.VentaActual; it hands back its results in
    // the till state (ContinuarVenta, RevisarDescuentos, SonidoEspecial, the sums).
    virtual void ingresarProductos() = 0;
    // The change screen with these amounts; it sets MedioDePago, NumeroDocumento and
    // VentaNoGrabada in the till state, and starts the cash drawer itself.
    virtual void entregarVuelto(double total, double exento, double afecto) = 0;
    // Clears the change screen's boxes after a sale.
    virtual void limpiarVuelto() = 0;
    // The shrinkage screen for that type: the cause and responsible person, or nothing when it
    // was cancelled.
    virtual std::optional<CausaMerma> merma(const TipoMerma& tipo) = 0;
    // May the current user (or a second one it asks for) do an operation of this level?
    virtual bool verificaPrivilegios(int nivel) = 0;
    // The loyalty points screen with sale amount 0.
    virtual void puntaje() = 0;
    // The promotion chooser over the current sale.
    virtual void elegirPromocion() = 0;
    // The next-number change screen, pre-filled with `numero`; the new number, or empty when
    // it was left without change.
    virtual QString cambiarBoleta(const QString& numero) = 0;
    enum class Sonido { Reproducido, SinArchivo, NoReproducido };
    // Plays a sound file (a path in the sounds folder).
    virtual Sonido sonido(const QString& ruta) = 0;
    // Opens the cash drawer after its delay.
    virtual void abrirGaveta() = 0;
    // The credit screen, modal, for a sale of `total` (Till.TipoCreditoVenta and ModoCredito
    // set): the accepted customer, signer and credit part, or nothing when it was left. The
    // credit is registered afterwards together with the sale.
    virtual std::optional<DatosCredito> ventaCredito(const QString& caption, const QString& titulo, double total)
    {
        Q_UNUSED(caption) Q_UNUSED(titulo) Q_UNUSED(total)
        return std::nullopt;
    }
};

// The till "Operación Venta": preparing an operation, starting or resuming one of the three
// sales, the quick path after a fast totalize and the operation path (lines, discount, type,
// payment), the registration and what follows it. Screen boxes live in `vista`; the screen
// copies them in and out around each call. Messages go through the context's Prompter.
class OprVenta {
public:
    // Where the keyboard goes next.
    enum class Control { CodVendedor, Boleta, Grilla, Descuento, ComboTipo, ComboPago, ComboTipoCredito };

    // ComboTipo items and ComboPago items, in screen order.
    enum Tipo { Venta, Merma, DevContado, Donacion, Dueno, EnvaseEntra, EnvaseSale, DevCredito, Elaboracion };
    enum Pago { Mesa, Contado, Credito, CtdoCrdto };
    static const QStringList kTipos;
    static const QStringList kPagos;
    static const QStringList kTiposCredito;
    // The operation code each ComboTipo item registers (Venta: 0 cash, 1 credit).
    static int codigoTipo(int item);

    struct Vista {
        QString CodVendedor = QStringLiteral("1");
        QString Boleta;
        QString Subtotal;
        QString Descuento;
        QString Total;
        QDate Fecha;
        bool boletaSoloLectura = true;
        bool descuentoSoloLectura = false;
        bool grillaHabilitada = false;
        int tipo = Venta;
        int pago = Contado;
        bool pagoHabilitado = false;
        int tipoCredito = 1;  // "Libreta"
        bool tipoCreditoHabilitado = false;
        Control foco = Control::CodVendedor;
        bool seleccionar = false;  // select the text of the focused box
        bool ventaPendiente = false;  // another sale of this register holds lines: blink
    };

    OprVenta(AppContext& ctx, EntornoOprVenta& entorno);

    Vista& vista() { return m_vista; }
    const Vista& vista() const { return m_vista; }
    void setImprimirBoleta(ImprimirBoletaSegunTipo imprimir) { m_imprimir = std::move(imprimir); }

    // The screen is shown: this register's pending lines of the three sales and its promotion
    // units are dropped.
    void mostrar();
    // The screen becomes active: sale 1, and a new operation unless one is in progress.
    void activar();
    void prepararNuevaOperacion();

    void enterCodVendedor();
    void enterBoleta();
    void f2Boleta();
    void enterGrilla();
    void masGrilla();
    void f2Grilla();
    void entrarComboTipo();
    // Enter in the discount box: an amount (or a percentage), or a scanned authorisation code
    // when the box holds more than 7 characters.
    void enterDescuento();
    void enterTipo();
    void enterPago();
    void enterTipoCredito();
    void anular();
    void f4();
    void f10();
    // Whether the screen may close now; asks when a sale was started and not finished.
    bool puedeCerrar();
    // The sale entry screen tells, as it closes, whether another sale of this register holds
    // lines ("VENTA PENDIENTE...!" blinks).
    void setVentaPendiente(bool pendiente) { m_vista.ventaPendiente = pendiente; }

    bool operacionEnCurso() const { return m_enCurso; }
    int ultimoTipo() const { return m_ultimoTipo; }
    // The last registration (its receipt number, operation number and lines).
    const VentaRegistrada& ultimaVenta() const { return m_ultimaVenta; }

private:
    // Clears the screen for the next operation. After a registration (`trasRegistro`) its own
    // transaction already consumed the lines and read the next receipt number: no database work.
    void nuevaOperacion(bool trasRegistro = false);
    // The sale's lines may have changed: the taxable and exempt amounts read from them are stale.
    void lineasCambiadas();
    // Runs `pasos`, whose database work tells its own failures, in one transaction: the engine
    // then starts and ends one instead of one per statement, each waiting on the disk. A failure
    // to keep it all is told once more.
    void enUnaTransaccion(const std::function<void()>& pasos) const;
    void mostrarSiguienteBoleta();
    void imprimirPendiente();
    void borrarLineasVenta();
    int elegirVenta() const;
    void iniciarVenta();
    void mostrarSumas();
    void mostrarPromociones();
    bool hayExcesoStock(const QString& verbo);
    void caminoRapido();
    void sonidoEspecial();
    void caminoOperacion();
    void descuentoAutorizado(const QString& codigo);
    void aplicarDescuento(double descuento);
    void habilitarPago();
    void noHayProductos();
    void tipoConMerma(int item);
    void registrarPorTipo(int tipo);
    void contado();
    // Shows the credit screen; when a customer was accepted registers the sale as `tipo`
    // together with its debt. False when nothing was registered.
    bool ventaCredito(const QString& caption, const QString& titulo, int tipo);
    void recalcularAfectoExento();
    // Registers the sale as operation `tipo`; throws DbError when nothing was recorded.
    void registrarVenta(int tipo);
    // The same, telling a failure; true when registered.
    bool registrar(int tipo);
    void enfocar(Control control, bool seleccionar = false);
    double numeroDe(const QString& texto, double siNoEs) const;
    QString monto(double valor) const;
    QString rutaSonido(const QString& archivo) const;
    // Runs database work; a failure is shown and gives false.
    bool conBase(const std::function<void()>& trabajo) const;

    AppContext& m_ctx;
    EntornoOprVenta& m_entorno;
    ImprimirBoletaSegunTipo m_imprimir;
    Vista m_vista;
    bool m_enCurso = false;           // a sale was started and not finished
    bool m_impresionPendiente = false;
    bool m_impresionPermitida = false;  // card payments are not printed
    bool m_reciboNecesario = false;
    int m_ultimoTipo = -1;
    double m_totalPagar = 0;
    double m_ultimoTotalPagar = 0;
    QString m_idAux;
    QString m_causaAux;
    QString m_fechaVenta;
    QString m_horaVenta;
    std::optional<DatosCredito> m_credito;  // the debt to register with the sale at hand
    BoletaAImprimir m_boletaPendiente;
    // Taxable and exempt amounts of the sale's lines as last read (at TOTALIZAR, with the sums).
    std::optional<VentaTemporal::AfectoExento> m_afectoExento;
    std::optional<QString> m_boletaSiguiente;  // read by the registration's transaction
    VentaRegistrada m_ultimaVenta;
};

}  // namespace abarrix
