#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <initializer_list>
#include <iterator>

namespace abarrix::reports {

// The rows of a data set, kept packed: a number or a date takes 9 bytes, a text its UTF-16 and 5
// bytes more, instead of a QVariant of 32 bytes and a list per row. Each row is unpacked, with its
// values as they were given, when it is asked for; a report of 100,000 rows holds them in a few
// megabytes.
class FilasTabla {
public:
    FilasTabla() = default;
    FilasTabla(std::initializer_list<QVariantList> filas);

    void append(const QVariantList& fila);
    qsizetype size() const { return m_inicios.size(); }
    bool isEmpty() const { return m_inicios.isEmpty(); }
    // Row `indice` (0-based).
    QVariantList operator[](qsizetype indice) const;

    // Walks the rows in order, unpacking each as it is reached.
    class Iterador {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QVariantList;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QVariantList;

        Iterador(const FilasTabla* filas, qsizetype indice) : m_filas(filas), m_indice(indice) {}
        QVariantList operator*() const { return (*m_filas)[m_indice]; }
        Iterador& operator++()
        {
            ++m_indice;
            return *this;
        }
        bool operator==(const Iterador& otro) const { return m_indice == otro.m_indice; }

    private:
        const FilasTabla* m_filas;
        qsizetype m_indice;
    };
    Iterador begin() const { return {this, 0}; }
    Iterador end() const { return {this, size()}; }

private:
    QByteArray m_datos;
    QList<qsizetype> m_inicios;  // where each row (its number of values, then they) starts in m_datos
};

}  // namespace abarrix::reports
