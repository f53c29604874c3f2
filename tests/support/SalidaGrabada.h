#pragma once

#include "reports/SalidaInforme.h"

#include <QList>

namespace abarrix::test {

// Records the reports the runner hands over, instead of showing or printing them.
struct SalidaGrabada : reports::SalidaInforme {
    QList<reports::Documento> impresos;
    QList<int> copias;
    QList<reports::Documento> vistos;
    void esperaInicio() override {}
    void esperaFin() override {}
    void vistaPrevia(const reports::Documento& d) override { vistos.append(d); }
    void imprimir(const reports::Documento& d, int n) override
    {
        impresos.append(d);
        copias.append(n);
    }
};

}  // namespace abarrix::test
