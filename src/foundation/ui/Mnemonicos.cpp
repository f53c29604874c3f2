/*
 * Gives a window's push buttons distinct Alt shortcut letters. AsignarMnemonicos collects the
 * captions of the window's own push buttons, and of its other buttons, buddied labels and
 * checkable group boxes. ConMnemonicos first reserves the letters those other controls mark, then
 * the free letters the buttons already mark. Buttons left without a letter get one from a matching
 * (Asignacion) over each caption's candidate letters, initials first. sinMarca strips an old mark
 * before a new one is placed.
 */
#include "foundation/ui/Mnemonicos.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>

namespace abarrix {

namespace {

// The caption without its shortcut mark ("&&" stays a plain "&", escaped again).
QString sinMarca(const QString& texto)
{
    QString limpio;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // Each '&' followed by a character is dropped and that character kept, so '&&' gives one
        // '&'; a trailing '&' stays.
        if (texto[i] == QLatin1Char('&') && i + 1 < texto.size())
            ++i;
        limpio += texto[i];
    }
    // Re-escaping keeps a plain '&' from becoming a mark: 'A&&&B' cleans to 'A&B' and returns
    // 'A&&B'.
    return limpio.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The letters a caption can mark, initials of its words first, each with where it goes.
QList<std::pair<QChar, qsizetype>> candidatas(const QString& texto)
{
    QList<std::pair<QChar, qsizetype>> iniciales;
    QList<std::pair<QChar, qsizetype>> resto;
    QSet<QChar> vistas;
    // Initials are collected in the first pass and other letters in the second. The shared set
    // keeps each lower-cased letter once, at its first initial if it has one.
    for (const bool inicial : {true, false}) {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar letra = texto[i].toLower();
            // For 'Nueva venta' this gives n@0, v@6, then u@1, e@2, a@4, t@9; positions index the
            // text passed in.
            const bool esInicial = i == 0 || !texto[i - 1].isLetterOrNumber();
            if (!texto[i].isLetterOrNumber() || esInicial != inicial || vistas.contains(letra))
                continue;
            vistas.insert(letra);
            (inicial ? iniciales : resto) << std::pair{letra, i};
        }
    }
    return iniciales + resto;
}

// Assigns letters to the unmarked captions so that as many as possible get one: each takes
// its first free choice, and an earlier caption gives up its letter for another of its own
// when that lets a later one have one (augmenting paths; a button row is short).
class Asignacion {
public:
    // One augmenting search runs per caption in order, each with a fresh visited set. A later
    // caption can take a letter only by moving its holder to another free letter, never by leaving
    // the holder without one.
    Asignacion(const QList<QList<std::pair<QChar, qsizetype>>>& opciones, const QSet<QChar>& usadas)
        : m_opciones(opciones), m_usadas(usadas), m_elegida(opciones.size(), -1)
    {
        for (qsizetype b = 0; b < opciones.size(); ++b) {
            QSet<QChar> visitadas;
            asignar(b, visitadas);
        }
    }
    // Index in the caption's options, or -1.
    qsizetype elegida(qsizetype boton) const { return m_elegida[boton]; }

private:
    // A letter is won if free, or if its holder can be moved recursively; on success the letter
    // passes to b. On failure b's choice is left as it was.
    bool asignar(qsizetype b, QSet<QChar>& visitadas)
    {
        for (qsizetype o = 0; o < m_opciones[b].size(); ++o) {
            const QChar letra = m_opciones[b][o].first;
            if (m_usadas.contains(letra) || visitadas.contains(letra))
                continue;
            visitadas.insert(letra);
            // The caption now holding the letter, or -1 when nobody holds it.
            const qsizetype duenio = m_duenios.value(letra, -1);
            if (duenio < 0 || asignar(duenio, visitadas)) {
                m_duenios[letra] = b;
                m_elegida[b] = o;
                return true;
            }
        }
        return false;
    }

    // Both are held by reference, so the lists passed in must outlive this object.
    const QList<QList<std::pair<QChar, qsizetype>>>& m_opciones;
    const QSet<QChar>& m_usadas;
    QList<qsizetype> m_elegida;
    QHash<QChar, qsizetype> m_duenios;
};

}  // namespace

QChar Mnemonico(const QString& texto)
{
    // Finds the first '&' followed by something other than '&', skipping '&&' as a pair:
    // '&&Sal&ir' gives 'i'.
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&'))
            continue;
        if (texto[i + 1] != QLatin1Char('&'))
            return texto[i + 1].toLower();
        ++i;
    }
    return {};
}

QStringList ConMnemonicos(const QStringList& botones, const QStringList& otros)
{
    QSet<QChar> usadas;
    for (const QString& texto : otros)
        if (const QChar letra = Mnemonico(texto); !letra.isNull())
            usadas.insert(letra);
    // Marked captions keep their letters before the others choose.
    QStringList resultado = botones;
    QList<qsizetype> libres;
    // A marked button keeps its letter only if nothing took it before. A duplicate mark, like an
    // unmarked caption, goes to libres and is rewritten. Blank captions get nothing.
    for (qsizetype i = 0; i < botones.size(); ++i) {
        const QChar propia = Mnemonico(botones[i]);
        if (!propia.isNull() && !usadas.contains(propia))
            usadas.insert(propia);
        else if (!botones[i].trimmed().isEmpty())
            libres << i;
    }
    QList<QList<std::pair<QChar, qsizetype>>> opciones;
    for (const qsizetype i : libres)
        opciones << candidatas(sinMarca(botones[i]));
    const Asignacion asignacion(opciones, usadas);
    for (qsizetype k = 0; k < libres.size(); ++k) {
        const QString limpio = sinMarca(botones[libres[k]]);
        const qsizetype o = asignacion.elegida(k);
        // Captions left unmatched still lose any old mark; a new '&' goes at the candidate's
        // position in the cleaned caption.
        resultado[libres[k]] = o < 0 ? limpio : limpio.left(opciones[k][o].second) + QLatin1Char('&')
                                                      + limpio.mid(opciones[k][o].second);
    }
    return resultado;
}

void AsignarMnemonicos(QWidget* ventana)
{
    QList<QPushButton*> botones;
    QStringList textos;
    QStringList otros;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        // findChildren recurses, so controls of windows nested inside this one are skipped here.
        if (w->window() != ventana)
            continue;
        // QPushButton is tested before QAbstractButton, which it derives from; other buttons only
        // reserve their letters.
        if (auto* boton = qobject_cast<QPushButton*>(w)) {
            botones << boton;
            textos << boton->text();
        } else if (auto* otro = qobject_cast<QAbstractButton*>(w)) {
            otros << otro->text();
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            otros << label->text();
        } else if (auto* grupo = qobject_cast<QGroupBox*>(w); grupo && grupo->isCheckable()) {
            otros << grupo->title();
        }
    }
    const QStringList nuevos = ConMnemonicos(textos, otros);
    // Only captions that changed are set again.
    for (qsizetype i = 0; i < botones.size(); ++i)
        if (nuevos[i] != textos[i])
            botones[i]->setText(nuevos[i]);
}

}  // namespace abarrix
