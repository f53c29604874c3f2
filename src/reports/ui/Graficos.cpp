/*
 * Draws the report's charts off screen as pictures for the printed or previewed document.
 * imagenesDeGraficos finds each chart's <img src="grafico:..."> tag in the report's HTML and takes
 * the width and height from that tag. It then has dibujarGrafico build a QChart in a scene of its
 * own, fill it through llenar by kind (pie, line or bar), lay it out at once and render it scaled
 * to the device's resolution.
 */
#include "reports/ui/Graficos.h"

#include "foundation/Money.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QRegularExpression>
#include <QValueAxis>

namespace abarrix::reports {

namespace {

// Charts are drawn no finer than this, whatever the printer: sharp on paper, a few megabytes.
constexpr qreal kDpiMaximo = 300;

void ejeValores(QChart& chart, QAbstractSeries* serie, double maximo)
{
    auto* eje = new QValueAxis;
    // The top is a tenth above the largest value, so the highest bar or point stays off the frame,
    // before applyNiceNumbers rounds the ends: a maximum of 920 starts from 0..1012. With no
    // positive value the axis runs 0..1 instead of an empty range.
    eje->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
    eje->setLabelFormat(QStringLiteral("%.0f"));
    eje->applyNiceNumbers();
    chart.addAxis(eje, Qt::AlignLeft);
    serie->attachAxis(eje);
}

void ejeCategorias(QChart& chart, QAbstractSeries* serie, const QStringList& categorias)
{
    auto* eje = new QBarCategoryAxis;
    eje->append(categorias);
    chart.addAxis(eje, Qt::AlignBottom);
    serie->attachAxis(eje);
}

void llenar(QChart& chart, const Grafico& grafico)
{
    QStringList categorias;
    double maximo = 0;
    for (const auto& [categoria, valor] : grafico.puntos) {
        categorias << categoria;
        maximo = std::max(maximo, valor);
    }
    switch (grafico.tipo) {
    case TipoGrafico::Torta: {
        // Only positive values become slices, each labelled with its category and amount; a chart
        // whose values are all zero or negative ends with an empty pie.
        auto* serie = new QPieSeries;
        for (const auto& [categoria, valor] : grafico.puntos)
            if (valor > 0)
                serie->append(QStringLiteral("%1 ($ %2)").arg(categoria, money::formatThousands(valor)), valor);
        chart.addSeries(serie);
        chart.legend()->setAlignment(Qt::AlignRight);
        return;
    }
    case TipoGrafico::Lineas: {
        auto* serie = new QLineSeries;
        for (int i = 0; i < grafico.puntos.size(); ++i)
            serie->append(i, grafico.puntos[i].second);
        chart.addSeries(serie);
        // The points sit at x = 0..n-1, so a hidden value axis over that range places them while
        // the category axis below shows the names; a single point gives the range 0..0.
        auto* eje = new QValueAxis;
        eje->setRange(0, std::max(0, int(grafico.puntos.size()) - 1));
        eje->setVisible(false);
        chart.addAxis(eje, Qt::AlignBottom);
        serie->attachAxis(eje);
        ejeCategorias(chart, serie, categorias);
        ejeValores(chart, serie, maximo);
        chart.legend()->hide();
        return;
    }
    case TipoGrafico::Barras: {
        auto* conjunto = new QBarSet(grafico.titulo);
        for (const auto& punto : grafico.puntos)
            *conjunto << punto.second;
        auto* serie = new QBarSeries;
        serie->append(conjunto);
        chart.addSeries(serie);
        ejeCategorias(chart, serie, categorias);
        ejeValores(chart, serie, maximo);
        chart.legend()->hide();
        return;
    }
    }
}

}  // namespace

QImage dibujarGrafico(const Grafico& grafico, const QSize& tamano, qreal escala)
{
    QGraphicsScene escena;
    // The scene takes ownership of the chart and deletes it when the scene goes out of scope at
    // the end of this function.
    auto* chart = new QChart;
    escena.addItem(chart);
    chart->setTitle(grafico.titulo);
    QFont fuenteTitulo = chart->titleFont();
    fuenteTitulo.setBold(true);
    chart->setTitleFont(fuenteTitulo);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setGeometry(QRectF(QPointF(0, 0), tamano));
    if (grafico.puntos.isEmpty())
        chart->setTitle(grafico.titulo + QStringLiteral(": sin datos en el período"));
    else
        llenar(*chart, grafico);
    // Axes and labels take their places when the chart's layout runs, which an event loop would
    // do later; the picture is taken now.
    chart->layout()->activate();
    // The image is `escala` times the requested size, and render maps the chart's 96-dpi rectangle
    // onto all of it: 600x300 at escala 2 gives a 1200x600 picture of the same drawing.
    QImage imagen(tamano * escala, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    escena.render(&p, QRectF(QPointF(0, 0), imagen.size()), QRectF(QPointF(0, 0), tamano));
    return imagen;
}

QMap<QString, QImage> imagenesDeGraficos(const Documento& documento, const QPaintDevice& dispositivo)
{
    QMap<QString, QImage> imagenes;
    // Qt Charts draws through graphics widgets, which need a QApplication; under a plain core
    // application the map comes back empty.
    if (documento.graficos.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return imagenes;
    // The scale follows the device's vertical dpi, never below 1 nor above kDpiMaximo over 96: a
    // 600 dpi printer gives 6.25, clamped to 3.125; a 96 dpi screen gives 1.
    const qreal escala = std::clamp(dispositivo.logicalDpiY() / 96.0, 1.0, kDpiMaximo / 96);
    // The tag must give src, width and height in this order; a chart whose tag does not match is
    // not drawn.
    static const QRegularExpression imgRe(
        QStringLiteral(R"re(<img\s+src="grafico:(\w+)"\s+width="(\d+)"\s+height="(\d+)")re"));
    for (auto it = imgRe.globalMatch(documento.html); it.hasNext();) {
        const auto m = it.next();
        // A chart is drawn once for each <img> that names it, and a later tag of the same name
        // replaces the earlier picture; charts that no tag names are not drawn.
        for (const Grafico& g : documento.graficos)
            if (g.nombre == m.captured(1))
                imagenes.insert(QStringLiteral("grafico:") + g.nombre,
                                dibujarGrafico(g, QSize(m.captured(2).toInt(), m.captured(3).toInt()), escala));
    }
    return imagenes;
}

}  // namespace abarrix::reports
