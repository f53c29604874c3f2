/*
 * Keeps an in-memory copy of the VARIOS items the taxes screen edits and writes it back. cargar
 * fills the lists and texts and clears the change marks. The fijar and editar calls change the
 * copy and set marks, and the aceptar calls check an entry on Enter, telling refusals through
 * rechazar. grabar saves only when something is marked: guardar runs escribir inside a
 * transaction, clears the marks after the commit, then runs the reload callback. Families differ:
 * each add, rename or delete goes to the database at once and is then mirrored in m_familias.
 */
#include "admin/Impuestos.h"

#include "data/Database.h"
#include "foundation/ApplicationFonts.h"
#include "foundation/AppContext.h"
#include "foundation/Money.h"
#include "foundation/Prompter.h"
#include "foundation/Settings.h"

#include <QSqlQuery>

namespace abarrix {

namespace {

// TIPOITEM values of the VARIOS rows; cargar ignores any other kind.
constexpr int kImpuesto = 0;
constexpr int kMinimo = 1;
constexpr int kFamilia = 2;
constexpr int kNombre = 5;
constexpr int kDireccion = 6;
constexpr qsizetype kLargoTexto = 25;  // receipt lines and MAESPRDT.FAMILIA

// Used both by the Enter check on the minimum and by escribir when the box still holds an invalid
// minimum at save time.
const QString kMinimoInvalido = QStringLiteral("Debe ingresar un mínimo de boleta mayor o igual a 0.");

}  // namespace

// The settings are reloaded first; if ActualizaVarios throws, no font file is added.
void RecargarVarios(AppContext& ctx, ApplicationFonts& fuentes)
{
    ActualizaVarios(ctx);
    for (const QString& archivo : ArchivosFuentes(ctx))
        fuentes.add(archivo);
}

MantImpuestos::MantImpuestos(AppContext& ctx, std::function<void()> recargar)
    : m_ctx(ctx), m_recargar(std::move(recargar))
{
    // With no callback given, a save reloads only the context's settings.
    if (!m_recargar)
        m_recargar = [this] { ActualizaVarios(m_ctx); };
}

// Tells the message and returns false, so checks can be written as `ok || rechazar(...)`.
bool MantImpuestos::rechazar(const QString& texto)
{
    m_ctx.prompter.information(texto);
    return false;
}

void MantImpuestos::cargar()
{
    // Everything is cleared first, so a reload does not append to the earlier lists, and an item
    // missing from VARIOS stays empty.
    m_impuestos.clear();
    m_familias.clear();
    m_minimoTexto.clear();
    m_nombre.clear();
    m_direccion.clear();
    m_minimoModificado = m_nombreModificado = m_direccionModificada = false;
    // ORDEN fixes the screen order of taxes and families; a later row of kind 1, 5 or 6 overwrites
    // an earlier one.
    QSqlQuery q = m_ctx.db.exec(QStringLiteral("select TIPOITEM, ITEM, VALOR from VARIOS order by ORDEN"));
    while (q.next()) {
        const QString item = q.value(1).toString();
        const double valor = q.value(2).toDouble();
        switch (q.value(0).toInt()) {
        case kImpuesto:
            // Loyalty points out of use: the row keeps its value unseen.
            if (item != QLatin1String("Puntos") || m_ctx.PuntosActivos)
                m_impuestos.append({item, valor, false});
            break;
        case kMinimo: m_minimoTexto = money::format(valor); break;
        case kFamilia: m_familias << item; break;
        case kNombre: m_nombre = item; break;
        case kDireccion: m_direccion = item; break;
        default: break;
        }
    }
}

QStringList MantImpuestos::impuestos() const
{
    QStringList nombres;
    for (const Impuesto& i : m_impuestos)
        nombres << i.item;
    return nombres;
}

// Three decimals: 19 shows as "19.000". An index out of range gives an empty string.
QString MantImpuestos::porcentaje(int indice) const
{
    if (indice < 0 || indice >= m_impuestos.size())
        return {};
    return QString::number(m_impuestos[indice].valor, 'f', 3);
}

bool MantImpuestos::fijarPorcentaje(int indice, const QString& texto)
{
    bool ok = false;
    // A comma counts as the decimal point, so "19,5" and " 19.5 " both give 19.5.
    const double valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        return rechazar(QStringLiteral("Debe ingresar un valor válido."));
    // A valid number with no tax at that index is accepted but held nowhere.
    if (indice < 0 || indice >= m_impuestos.size())
        return true;
    m_impuestos[indice].valor = valor;
    m_impuestos[indice].cambiado = true;
    return true;
}

void MantImpuestos::editarMinimo(const QString& texto)
{
    m_minimoTexto = texto;
    m_minimoModificado = true;
}

void MantImpuestos::editarNombre(const QString& texto)
{
    m_nombre = texto;
    m_nombreModificado = true;
}

void MantImpuestos::editarDireccion(const QString& texto)
{
    m_direccion = texto;
    m_direccionModificada = true;
}

// Only a whole number passes: "1.500" fails toLongLong, while " 1500 " passes. When `valor` is
// given, it receives the number whenever the text parses.
bool MantImpuestos::minimoValido(double* valor) const
{
    bool ok = false;
    const qlonglong n = m_minimoTexto.trimmed().toLongLong(&ok);
    if (ok && valor)
        *valor = double(n);
    return ok && n >= 0;
}

bool MantImpuestos::aceptarMinimo()
{
    // Passing null only checks the text.
    return minimoValido(nullptr) || rechazar(kMinimoInvalido);
}

bool MantImpuestos::aceptarNombre()
{
    // Exactly 25 characters passes; 26 is refused, and the text stays held as typed.
    return m_nombre.size() <= kLargoTexto
        || rechazar(QStringLiteral("El Nombre del Negocio puede ser máximo 25 caracteres. Favor acortar el Nombre."));
}

bool MantImpuestos::aceptarDireccion()
{
    return m_direccion.size() <= kLargoTexto
        || rechazar(QStringLiteral(
               "La Dirección del Negocio puede ser máximo 25 caracteres. Favor acortar la Dirección."));
}

// Any marked box or any tax marked changed counts, even a box typed back to its old text.
bool MantImpuestos::hayCambios() const
{
    if (m_minimoModificado || m_nombreModificado || m_direccionModificada)
        return true;
    for (const Impuesto& i : m_impuestos) {
        if (i.cambiado)
            return true;
    }
    return false;
}

bool MantImpuestos::grabar()
{
    if (!hayCambios())
        return rechazar(QStringLiteral("No se han realizado Modificaciones."));
    return guardar();
}

void MantImpuestos::escribir()
{
    Database& db = m_ctx.db;
    double minimo = 0;
    // The minimum is updated by kind alone, so every kind-1 row receives the value.
    if (m_minimoModificado) {
        if (minimoValido(&minimo))
            db.exec(QStringLiteral("update VARIOS set VALOR = :v where TIPOITEM = :t"), {{"v", minimo}, {"t", kMinimo}});
        else
            m_ctx.prompter.information(kMinimoInvalido);  // the other changes are still saved
    }
    // Too long a text was refused at its Enter; what reaches here always fits the receipt.
    const auto texto = [&db](int tipo, const QString& valor) {
        // The text is cut to kLargoTexto anyway, and every row of that kind is updated.
        db.exec(QStringLiteral("update VARIOS set ITEM = :i where TIPOITEM = :t"),
                {{"i", valor.left(kLargoTexto)}, {"t", tipo}});
    };
    if (m_nombreModificado)
        texto(kNombre, m_nombre);
    if (m_direccionModificada)
        texto(kDireccion, m_direccion);
    // Each tax is matched by kind and name. A "Puntos" row hidden by cargar is not in the list, so
    // it is never written.
    for (const Impuesto& i : std::as_const(m_impuestos)) {
        if (i.cambiado)
            db.exec(QStringLiteral("update VARIOS set VALOR = :v where TIPOITEM = :t and ITEM = :i"),
                    {{"v", i.valor}, {"t", kImpuesto}, {"i", i.item}});
    }
}

// Unlike grabar, this does not check hayCambios first.
bool MantImpuestos::guardar()
{
    try {
        Transaction trx(m_ctx.db);
        escribir();
        trx.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(QStringLiteral("No se grabaron los Impuestos.\n") + e.message());
        return false;
    }
    // The marks are cleared only after the commit, so a failed save keeps them and a retry writes
    // the same items.
    m_minimoModificado = m_nombreModificado = m_direccionModificada = false;
    for (Impuesto& i : m_impuestos)
        i.cambiado = false;
    // The data is already committed: a reload failure is told, yet the save still counts as done
    // and the success message follows.
    try {
        m_recargar();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
    }
    m_ctx.prompter.information(QStringLiteral("Actualización de Impuestos y Mínimo de Boletas Exitosa."));
    return true;
}

// `actual` lets a rename keep the family's own name: renaming "Bebidas" to "BEBIDAS" passes,
// because the only match is the family itself. With `actual` empty, every match that ignores
// letter case is refused.
bool MantImpuestos::aceptarFamilia(const QString& nombre, const QString& actual)
{
    // A name of spaces only is refused as blank, but the length test counts the untrimmed text.
    if (nombre.trimmed().isEmpty() || nombre.size() > kLargoTexto)
        return rechazar(QStringLiteral("La nueva familia no puede ser blanco ni puede ser mayor de 25 caracteres. "
                                       "Favor ingrese nuevamente."));
    for (const QString& f : std::as_const(m_familias)) {
        if (f.toUpper() == nombre.toUpper() && f != actual)
            return rechazar(QStringLiteral("Familia ya ingresada, favor ingrese otra familia."));
    }
    return true;
}

bool MantImpuestos::agregarFamilia(const QString& nombre)
{
    // An empty name gets its own message; a name of spaces only reaches aceptarFamilia's blank
    // test instead.
    if (nombre.isEmpty())
        return rechazar(QStringLiteral("Ingrese Nombre Familia."));
    if (!aceptarFamilia(nombre))
        return false;
    try {
        // The family starts with VALOR 0 and is added to the list only after the insert succeeds.
        m_ctx.db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (:t, :i, 0)"),
                      {{"t", kFamilia}, {"i", nombre}});
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    m_familias << nombre;
    m_ctx.prompter.information(QStringLiteral("Familia Agregada al Programa."));
    return true;
}

bool MantImpuestos::renombrarFamilia(const QString& actual, const QString& nueva)
{
    if (nueva.isEmpty())
        return rechazar(QStringLiteral("Ingrese Nombre Familia."));
    if (!aceptarFamilia(nueva, actual))
        return false;
    try {
        // The family row and the products carrying the old name change in the same transaction and
        // are committed together.
        Transaction trx(m_ctx.db);
        m_ctx.db.exec(QStringLiteral("update VARIOS set ITEM = :nueva where TIPOITEM = :t and ITEM = :actual"),
                      {{"nueva", nueva}, {"t", kFamilia}, {"actual", actual}});
        m_ctx.db.exec(QStringLiteral("update MAESPRDT set FAMILIA = :nueva where FAMILIA = :actual"),
                      {{"nueva", nueva}, {"actual", actual}});
        trx.commit();
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    // Only the first matching entry is replaced; if the old name was not listed, the list stays as
    // it is.
    if (const qsizetype i = m_familias.indexOf(actual); i >= 0)
        m_familias[i] = nueva;
    m_ctx.prompter.information(QStringLiteral("Familia Modificada al Programa."));
    return true;
}

bool MantImpuestos::eliminarFamilia(const QString& familia)
{
    if (!m_ctx.prompter.question(QStringLiteral("¿Está seguro que desea eliminar esta familia?")))
        return false;
    try {
        // Any product still using the family blocks the delete.
        if (m_ctx.db.scalar(QStringLiteral("select count(*) from MAESPRDT where FAMILIA = :f"), {{"f", familia}})
                .toInt()
            > 0)
            return rechazar(QStringLiteral("Imposible Eliminar, existen Productos con esta Familia"));
        // `rows 1` removes at most one matching row.
        QSqlQuery q = m_ctx.db.exec(QStringLiteral("delete from VARIOS where TIPOITEM = :t and ITEM = :f rows 1"),
                                    {{"t", kFamilia}, {"f", familia}});
        // No affected row means no such family row existed, and the list is left unchanged.
        if (q.numRowsAffected() <= 0)
            return rechazar(QStringLiteral("Imposible Eliminar Familia del Programa. Contacte a su distribuidor."));
    } catch (const DbError& e) {
        m_ctx.prompter.error(e.message());
        return false;
    }
    // removeOne drops only the first matching entry.
    m_familias.removeOne(familia);
    m_ctx.prompter.information(QStringLiteral("Familia Eliminada del Programa"));
    return true;
}

}  // namespace abarrix
