#pragma once

#include "TestSupport.h"

#include "reports/Informe.h"

namespace abarrix::test {

// The sample template Prueba.rpt filled with one value of each kind and the registers in CAJAS.
inline reports::Documento informePrueba(Database& db, const platform::DataRoot& root,
                                        reports::Progreso* progreso = nullptr)
{
    using reports::ValorParametro;
    reports::Informe informe(db);
    informe.abrir(reports::rutaPlantilla(root, "Prueba.rpt"));
    informe.setParametro(0, ValorParametro::texto("Doña Ñusta & Cía"));
    informe.setParametro(1, ValorParametro::numero(1));
    informe.setParametro(2, ValorParametro::fecha("13/12/2026"));
    informe.setParametro(3, ValorParametro::fechaHora("13/12/2026 14:30"));
    informe.setParametro(4, ValorParametro::hora("08:05"));
    return informe.generar(progreso);
}

}  // namespace abarrix::test
