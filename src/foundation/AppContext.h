#pragma once

#include "platform/DataRoot.h"
#include "foundation/EstadoTill.h"

#include <QString>

namespace abarrix {

class Database;
class Prompter;

// The process-wide values of the program, one instance passed by reference to whoever needs
// them. Field names are the shop's own terms, as every screen refers to them.
struct AppContext {
    AppContext(platform::DataRoot root, Database& db, Prompter& prompter)
        : root(std::move(root)), db(db), prompter(prompter)
    {
    }

    platform::DataRoot root;
    Database& db;
    Prompter& prompter;

    // Register identity.
    QString EquipoActual;      // this PC's name
    QString CajaActual;        // register name, key of every per-register row; empty when unbound
    int NumeroCajaActual = 0;  // register number; 0 when unbound

    // Who is logged in, and who authorised the operation at hand.
    QString UsuarioActual;
    int PrivilegioActual = 0;
    QString UsuarioAutoriza;
    QString UsuarioAlterno;
    int PrivilegioAlterno = 0;

    // Shop-wide settings (VARIOS), loaded by ActualizaVarios.
    double TasaIVA = 0;  // fractions: 0.19 is 19 %
    int CopiasBoleta = 0;
    double TasaBebida = 0;
    double TasaCerveza = 0;
    QString PrefijoBalanza;
    double TasaVino = 0;
    double TasaPisco = 0;
    double TasaLicor = 0;
    double TasaWhisky = 0;
    double TasaBebidas2 = 0;
    double FactorPuntos = 0;
    double MinimoBoleta = 0;
    QString NombreLocal;
    QString DireccionLocal;
    double ValidarSaldo = 0;
    double DescuentoMaximo = 0;
    QString EnlaceAyuda1;
    QString EnlaceAyuda2;
    QString EnlaceAyuda3;
    bool FamiliasEditables = false;
    bool PuntosActivos = false;
    bool MostrarListaCom = false;
    QString TipoBoleta;            // "0" report receipt, "1" text receipt, "2" long text receipt
    quint32 ColorEtiquetas = 0;    // 0xRRGGBB
    bool ColorEtiquetasInvalidoAvisado = false;  // a bad colour setting is reported once
    bool TraspasosSinBodega = false;
    QString PuertoBoleta;
    int LargoBoleta = 0;
    QString PuertoGaveta;
    bool MostrarVisor = false;
    bool MediosDePago = false;
    bool ControlStockCritico = false;
    QString ClavePermisoDescuento;
    double PorcentajePermisoDescuento = 0;
    bool MontosConDecimales = false;
    bool RedondeoEfectivo = false;  // cash payments rounded to $10 (VARIOS kind 45)
    QString FuenteEtiquetas;
    QString FuenteEdiciones;
    QString FuenteCombos;
    QString FuentePaneles;
    QString FuenteGrupos;
    QString FuenteCasillas;
    QString FuenteGrillas;
    QString FuenteFormularios;
    QString FuenteMascaras;
    QString FuenteBotones;

    // Per-register setting (VARIOSCORRE item 1): the receipt counter this register uses.
    QString ImpresoraCorrelativo;

    // This PC's switches, section Imagen of Config.Ini.
    QString ImagenInicio;
    bool AjustarImagenInicio = true;  // key Strech: anything but "N" stretches
    bool TresVentas = false;
    bool DeudaPrecioActual = false;
    bool DescuentoEnPorcentaje = false;
    bool ImprimirBoleta = false;
    bool RegistrarBoleta = false;
    bool VentasPorValor = false;
    QString TituloVentanas;
    QString CarpetaValProd;
    QString CarpetaDropBox;

    // Report options: what the options dialog last confirmed, read by whoever prints a report.
    QString FechaDesde;  // date texts as typed (d/m/yyyy or d/m/yy)
    QString FechaHasta;
    QString HoraDesde;   // time texts (hh:mm); empty, meaning midnight, until first confirmed
    QString HoraHasta;
    QString Codigo;      // seller, product, customer or operation code
    QString Caja;        // register name chosen
    int TipoInforme = 0;  // the dialog's mode
    bool Aceptado = true;  // false when the dialog was cancelled
    bool MostrarHoras = false;  // mode 50 shows the times; the receipts menu turns it on for good
    bool OcultarCaja = false;   // mode 50 hides the register list

    // The till: the three parallel sales and what the sale screens hand each other.
    EstadoTill Till;
};

}  // namespace abarrix
