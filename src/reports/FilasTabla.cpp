/*
 * Stores table rows in one byte array, plus a list of the offsets where each row begins. `append`
 * records the offset and writes the row's value count, then each value as a `Marca` tag byte
 * followed by its payload. `operator[]` starts at a row's offset and unpacks its values in order.
 * Common types are written as raw native-order bytes; any other kind goes through `QDataStream`
 * with a length prefix. The bytes are read back only in the same process, so endianness and
 * alignment never leave it.
 */
#include "reports/FilasTabla.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <cstring>

namespace abarrix::reports {

namespace {

// What a packed value is; Otro: any other kind, through QDataStream.
enum Marca : char { Invalido, Nulo, Entero, Largo, Real, Texto, Fecha, Hora, FechaHora, Otro };

// Appends the value's raw bytes in native byte order.
template<typename T>
void poner(QByteArray& datos, T valor)
{
    datos.append(reinterpret_cast<const char*>(&valor), sizeof valor);
}

// `memcpy` avoids unaligned reads; the pointer moves past the value it read.
template<typename T>
T sacar(const char*& p)
{
    T valor;
    std::memcpy(&valor, p, sizeof valor);
    p += sizeof valor;
    return valor;
}

void empacar(QByteArray& datos, const QVariant& v)
{
    if (!v.isValid()) {
        datos.append(Invalido);
        return;
    }
    // A null keeps its type id, so `desempacar` rebuilds a null `QVariant` of the same type.
    if (v.isNull()) {
        // A database NULL keeps its column's type.
        datos.append(Nulo);
        poner<qint32>(datos, v.typeId());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
        datos.append(Entero);
        poner<qint32>(datos, v.toInt());
        return;
    case QMetaType::LongLong:
        datos.append(Largo);
        poner<qint64>(datos, v.toLongLong());
        return;
    case QMetaType::Double:
        datos.append(Real);
        poner<double>(datos, v.toDouble());
        return;
    case QMetaType::QString: {
        const QString texto = v.toString();
        datos.append(Texto);
        poner<qint32>(datos, qint32(texto.size()));
        // A count of UTF-16 units followed by the units themselves. Example: "ab" takes 4 bytes
        // after the count.
        datos.append(reinterpret_cast<const char*>(texto.utf16()), texto.size() * qsizetype(sizeof(char16_t)));
        return;
    }
    case QMetaType::QDate:
        // Invalid dates, times and date-times fall through to the `QDataStream` path.
        if (v.toDate().isValid()) {
            datos.append(Fecha);
            poner<qint64>(datos, v.toDate().toJulianDay());
            return;
        }
        break;
    case QMetaType::QTime:
        if (v.toTime().isValid()) {
            datos.append(Hora);
            poner<qint32>(datos, v.toTime().msecsSinceStartOfDay());
            return;
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime momento = v.toDateTime();
        // Only local-time values use the compact form, because `desempacar` rebuilds them as local
        // time. Other time specs go through `QDataStream`, which keeps them.
        if (momento.isValid() && momento.timeSpec() == Qt::LocalTime) {
            datos.append(FechaHora);
            poner<qint64>(datos, momento.date().toJulianDay());
            poner<qint32>(datos, momento.time().msecsSinceStartOfDay());
            return;
        }
        break;
    }
    default:
        break;
    }
    QByteArray otro;
    QDataStream escritor(&otro, QIODevice::WriteOnly);
    escritor << v;
    datos.append(Otro);
    poner<qint32>(datos, qint32(otro.size()));
    datos.append(otro);
}

QVariant desempacar(const char*& p)
{
    switch (Marca(*p++)) {
    case Invalido:
        return {};
    case Nulo:
        return QVariant(QMetaType(sacar<qint32>(p)));
    case Entero:
        return sacar<qint32>(p);
    case Largo:
        return sacar<qint64>(p);
    case Real:
        return sacar<double>(p);
    case Texto: {
        const qint32 largo = sacar<qint32>(p);
        QString texto(largo, Qt::Uninitialized);
        std::memcpy(texto.data(), p, largo * sizeof(char16_t));
        p += largo * sizeof(char16_t);
        return texto;
    }
    case Fecha:
        return QDate::fromJulianDay(sacar<qint64>(p));
    case Hora:
        return QTime::fromMSecsSinceStartOfDay(sacar<qint32>(p));
    case FechaHora: {
        const QDate dia = QDate::fromJulianDay(sacar<qint64>(p));
        return QDateTime(dia, QTime::fromMSecsSinceStartOfDay(sacar<qint32>(p)));
    }
    case Otro:
        break;
    }
    // Reached for the `Otro` tag: a length-prefixed `QDataStream` payload read without copying the
    // bytes.
    const qint32 largo = sacar<qint32>(p);
    QVariant v;
    QDataStream lector(QByteArray::fromRawData(p, largo));
    lector >> v;
    p += largo;
    return v;
}

}  // namespace

FilasTabla::FilasTabla(std::initializer_list<QVariantList> filas)
{
    for (const QVariantList& fila : filas)
        append(fila);
}

void FilasTabla::append(const QVariantList& fila)
{
    // The offset is recorded before the row is written, so it points at the row's count.
    m_inicios.append(m_datos.size());
    poner<qint32>(m_datos, qint32(fila.size()));
    for (const QVariant& v : fila)
        empacar(m_datos, v);
}

QVariantList FilasTabla::operator[](qsizetype indice) const
{
    const char* p = m_datos.constData() + m_inicios.at(indice);
    const qint32 n = sacar<qint32>(p);
    QVariantList fila;
    fila.reserve(n);
    for (qint32 i = 0; i < n; ++i)
        fila.append(desempacar(p));
    return fila;
}

}  // namespace abarrix::reports
