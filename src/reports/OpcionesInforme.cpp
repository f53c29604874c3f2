/*
 * Decides, from a numeric mode, which fields the report options dialog shows, their labels,
 * choices and starting times, and where the focus starts. One fixed field order serves both the
 * starting focus and the field Enter moves to next, so adding a field means adding it to that
 * order as well as to visible(). The family list for the dialog is read from the database
 * separately.
 */
#include "reports/OpcionesInforme.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <array>

namespace abarrix::reports {

namespace {

// The order Enter walks the fields; it also picks the starting focus, so both follow the same
// sequence.
constexpr std::array kOrden{CampoOpciones::FechaDesde, CampoOpciones::HoraDesde, CampoOpciones::FechaHasta,
                            CampoOpciones::HoraHasta,  CampoOpciones::Codigo,    CampoOpciones::Eleccion,
                            CampoOpciones::Familia,    CampoOpciones::Caja};

void conHoras(DisenoOpciones& d, const QString& desde, const QString& hasta)
{
    d.horas = true;
    d.horaDesde = desde;
    d.horaHasta = hasta;
}

void conCodigo(DisenoOpciones& d, const QString& etiqueta)
{
    d.codigo = true;
    d.etiquetaCodigo = etiqueta;
}

void conEleccion(DisenoOpciones& d, const QString& etiqueta, const QStringList& elecciones)
{
    d.eleccion = true;
    d.etiquetaEleccion = etiqueta;
    d.elecciones = elecciones;
}

}  // namespace

// Both date fields share one flag, and both time fields another, so a pair is always shown or
// hidden together.
bool DisenoOpciones::visible(CampoOpciones campo) const
{
    switch (campo) {
    case CampoOpciones::FechaDesde:
    case CampoOpciones::FechaHasta:
        return fechas;
    case CampoOpciones::HoraDesde:
    case CampoOpciones::HoraHasta:
        return horas;
    case CampoOpciones::Codigo:
        return codigo;
    case CampoOpciones::Eleccion:
        return eleccion;
    case CampoOpciones::Familia:
        return familia;
    case CampoOpciones::Caja:
        return caja;
    }
    return false;
}

DisenoOpciones disenoOpciones(int modo, bool mostrarHoras, bool ocultarCaja, const QTime& ahora)
{
    DisenoOpciones d;
    // Modes 10, 60 and 90 hide the dates; any mode not listed below hides them too.
    d.fechas = modo != 10 && modo != 60 && modo != 90;
    switch (modo) {
    case 10:
        conEleccion(d, QStringLiteral("Elegir Informe:"), {QStringLiteral("Compras Negocio"), QStringLiteral("Reposicion Sala")});
        d.familia = true;
        break;
    case 20:
        conHoras(d, QStringLiteral("00:00"), QStringLiteral("23:59"));
        d.caja = true;
        break;
    case 30:
        conCodigo(d, QStringLiteral("Código Producto:"));
        d.ayudaProducto = true;
        d.busqueda = BusquedaCodigo::Productos;
        break;
    case 31: {
        // Both time fields start at the current minute: at 14:05 both read "14:05".
        const QString hora = ahora.toString(QStringLiteral("hh:mm"));
        conHoras(d, hora, hora);
        conCodigo(d, QStringLiteral("Codigo Cliente:"));
        d.busqueda = BusquedaCodigo::Clientes;
        break;
    }
    case 40:
        conCodigo(d, QStringLiteral("Vendedor:"));
        d.codigoSoloLectura = true;
        d.ayudaVendedores = true;
        conEleccion(d, QStringLiteral("Rango Boleta:"),
                    {QStringLiteral("Todas"), QStringLiteral("Mayor o igual a 180"), QStringLiteral("Menor a 180")});
        break;
    case 50:
        // Mode 50's times and register depend on the caller's switches, so the same mode can show
        // four different layouts.
        if (mostrarHoras)
            conHoras(d, QStringLiteral("00:00"), QStringLiteral("23:59"));
        d.caja = !ocultarCaja;
        break;
    case 60:
        conCodigo(d, QStringLiteral("Num.Operación:"));
        break;
    case 80:
        conEleccion(d, QStringLiteral("Tipo de Ajuste:"),
                    {QStringLiteral("Merma"), QStringLiteral("Devolución"), QStringLiteral("Donación"),
                     QStringLiteral("Dueño"), QStringLiteral("Ajuste Positivo"), QStringLiteral("Ajuste Negativo")});
        break;
    case 90:
        d.familia = true;
        break;
    case 100:
        d.familia = true;
        break;
    case 101:
        break;
    case 200:
        conEleccion(d, QStringLiteral("Tipo de Cuadro:"), {QStringLiteral("Parcial"), QStringLiteral("Oficial")});
        break;
    default:
        d.fechas = false;
        break;
    }
    // Kept apart from the family field: mode 101 reads the family list without showing the field.
    d.cargarFamilias = modo == 10 || modo == 90 || modo == 100 || modo == 101;
    // Focus goes to the first visible field in walking order; a mode showing nothing leaves it
    // unset, which means "OK".
    for (CampoOpciones campo : kOrden)
        if (d.visible(campo)) {
            d.foco = campo;
            break;
        }
    return d;
}

// Returns the first visible field after `campo` in walking order. In mode 20, FechaDesde leads to
// HoraDesde, then FechaHasta, HoraHasta, Caja, and after Caja to none, meaning "OK".
std::optional<CampoOpciones> siguienteCampo(const DisenoOpciones& diseno, CampoOpciones campo)
{
    bool pasado = false;
    for (CampoOpciones c : kOrden) {
        if (pasado && diseno.visible(c))
            return c;
        // Set only after the check, so `campo` itself is never returned; the walk works even when
        // `campo` is hidden.
        pasado = pasado || c == campo;
    }
    return std::nullopt;
}

QStringList familiasInforme(Database& db)
{
    QStringList familias{QString::fromLatin1(kFamiliaTodas)};
    // Family names come back trimmed, after "TODAS".
    QSqlQuery q = db.exec(QStringLiteral("select ITEM from VARIOS where TIPOITEM = :Tipo"), {{QStringLiteral("Tipo"), 2}});
    while (q.next())
        familias.append(q.value(0).toString().trimmed());
    return familias;
}

}  // namespace abarrix::reports
