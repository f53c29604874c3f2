-- The merchandise table as in 021 with cheaper sales lines: they are summed by product and
-- operation type, each line's values worked out once, and a line already in whole pesos is not
-- put through the rounding's arithmetic.

SET TERM ^ ;

-- The merchandise table of the period from DESDE up to (not including) HASTA: one row per product
-- but the non-merchandise 8000 and 8010. Units by movement type; the opening balance from the
-- product's first movement and the closing one from its last, or both from its shop stock when
-- it did not move; sales and shrinkage at the lines' prices; purchases and returns to suppliers
-- at their costs; the opening stock valued at the product's valuation prices (or today's when it
-- has none). A transfer to the sales floor counts by what it did to the shop's stock: the units
-- it added when it bypassed the warehouse, nothing when it only moved goods inside the shop.
-- SOLOVENDIDOS keeps only the products with sales; OFICIAL makes today's net cost and price the
-- valuation prices of the next table. HAYMOVIMIENTOS is 0 when the period has no stock movement
-- at all, and then nothing is written.
CREATE OR ALTER PROCEDURE GENERACUADRO (DESDE TIMESTAMP, HASTA TIMESTAMP, SOLOVENDIDOS SMALLINT,
                                        OFICIAL SMALLINT)
RETURNS (HAYMOVIMIENTOS SMALLINT)
AS
BEGIN
    DELETE FROM CUADRO;
    HAYMOVIMIENTOS = IIF(EXISTS(SELECT 1 FROM TRXSTOCK WHERE FECHA >= :DESDE AND FECHA < :HASTA), 1, 0);
    IF (HAYMOVIMIENTOS = 0) THEN
        EXIT;
    -- One pass: the products, their movements' units and their lines' values, each summed by
    -- product on its own, meet in one union grouped by code, so every row is written once. (A
    -- left join to the sums would run them again for every product: outer joins loop.)
    INSERT INTO CUADRO (CODIGO, DESCRIPCION, UE, PRECIOCOSTO, PRECIOVENTA, SALDOANT, COMPRASMES, VENTASMES,
                        MERMASDEV, OTRASENTRADAS, OTRASSALIDAS, TOTALEXIST, SALDOPROXMES, EXISTPCOSTO,
                        EXISTPVENTA, SALDOPCOSTO, SALDOPVENTA, VENTASPCOSTO, VENTASPVENTA, PRIMERSALDOANT)
    SELECT CODIGO, DESCRIPCION, 'NR', PC, PV, SALDOANT, COMPRAS, VENTAS, MERMAS, ENTRADAS, SALIDAS,
           SALDOANT + COMPRAS - MERMAS, SALDOPROX,
           VALORCOSTO + SALDOANT * VALC, VALORVENTA + SALDOANT * VALV, PC * SALDOPROX, PV * SALDOPROX,
           VENTASCOSTO, VENTASVENTA, PRIMER
      FROM (SELECT CODIGO, MAX(DESCRIPCION) AS DESCRIPCION, MAX(PC) AS PC, MAX(PV) AS PV,
                   MAX(VALC) AS VALC, MAX(VALV) AS VALV,
                   COALESCE(MAX(SALDOANT), MAX(SALDOTIENDA), 0) AS SALDOANT,
                   COALESCE(MAX(SALDOPROX), MAX(SALDOTIENDA), 0) AS SALDOPROX,
                   IIF(MAX(SALDOANT) IS NOT NULL OR MAX(SALDOTIENDA) IS NOT NULL, 1, 0) AS PRIMER,
                   COALESCE(SUM(VENTAS), 0) AS VENTAS, COALESCE(SUM(COMPRAS), 0) AS COMPRAS,
                   COALESCE(SUM(MERMAS), 0) AS MERMAS, COALESCE(SUM(ENTRADAS), 0) AS ENTRADAS,
                   COALESCE(SUM(SALIDAS), 0) AS SALIDAS,
                   COALESCE(SUM(VENTASCOSTO), 0) AS VENTASCOSTO, COALESCE(SUM(VENTASVENTA), 0) AS VENTASVENTA,
                   COALESCE(SUM(VALORCOSTO), 0) AS VALORCOSTO, COALESCE(SUM(VALORVENTA), 0) AS VALORVENTA,
                   MAX(ESPRODUCTO) AS ESPRODUCTO
              FROM (
                -- The products, their prices and the prices the opening stock is valued at.
                SELECT CODIDBASICO AS CODIGO, 1 AS ESPRODUCTO, DESCRIPCION,
                       COALESCE(COSTONETO, 0) AS PC, COALESCE(PRECIONETO, 0) AS PV,
                       IIF(COALESCE(EXISTPCOSTO, 0) <> 0, EXISTPCOSTO, COALESCE(COSTONETO, 0)) AS VALC,
                       IIF(COALESCE(EXISTPCOSTO, 0) <> 0, COALESCE(EXISTPVENTA, 0), COALESCE(PRECIONETO, 0)) AS VALV,
                       CAST(NULL AS DOUBLE PRECISION) AS SALDOANT, CAST(NULL AS DOUBLE PRECISION) AS SALDOPROX,
                       CAST(NULL AS DOUBLE PRECISION) AS SALDOTIENDA,
                       CAST(NULL AS DOUBLE PRECISION) AS VENTAS, CAST(NULL AS DOUBLE PRECISION) AS COMPRAS,
                       CAST(NULL AS DOUBLE PRECISION) AS MERMAS, CAST(NULL AS DOUBLE PRECISION) AS ENTRADAS,
                       CAST(NULL AS DOUBLE PRECISION) AS SALIDAS,
                       CAST(NULL AS DOUBLE PRECISION) AS VENTASCOSTO, CAST(NULL AS DOUBLE PRECISION) AS VENTASVENTA,
                       CAST(NULL AS DOUBLE PRECISION) AS VALORCOSTO, CAST(NULL AS DOUBLE PRECISION) AS VALORVENTA
                  FROM MAESPRDT
                 WHERE CODIDBASICO NOT IN ('8000', '8010')
                UNION ALL
                -- Units of the period's stock movements by kind, summed by product and type
                -- first so that each movement is only added up once; the first and the last
                -- balance from the first and the last day's movements in time order.
                SELECT CODIDBASICO, 0, NULL, NULL, NULL, NULL, NULL,
                       (SELECT FIRST 1 COALESCE(T.STOCKINI, 0) FROM TRXSTOCK T
                         WHERE T.CODIDBASICO = M.CODIDBASICO AND T.FECHA = M.PRIMERDIA
                         ORDER BY T.HORA, T.RDB$DB_KEY),
                       (SELECT FIRST 1 COALESCE(T.STOCKFIN, 0) FROM TRXSTOCK T
                         WHERE T.CODIDBASICO = M.CODIDBASICO AND T.FECHA = M.ULTIMODIA
                         ORDER BY T.HORA DESC, T.RDB$DB_KEY DESC),
                       NULL, VENTAS, COMPRAS, MERMAS, ENTRADAS, SALIDAS, NULL, NULL, NULL, NULL
                  FROM (SELECT CODIDBASICO, MIN(PRIMERDIA) AS PRIMERDIA, MAX(ULTIMODIA) AS ULTIMODIA,
                               SUM(CASE WHEN TIPOOPERACION IN (0, 1, 27, 28) THEN UNIDADES
                                        WHEN TIPOOPERACION IN (3, 25) THEN -UNIDADES ELSE 0 END) AS VENTAS,
                               SUM(IIF(TIPOOPERACION = 8, UNIDADES, 0)) AS COMPRAS,
                               SUM(IIF(TIPOOPERACION IN (2, 12), UNIDADES, 0)) AS MERMAS,
                               SUM(CASE WHEN TIPOOPERACION = 10 THEN UNIDADES
                                        WHEN TIPOOPERACION = 9 THEN TRASPASADAS
                                        ELSE 0 END) AS ENTRADAS,
                               SUM(IIF(TIPOOPERACION IN (4, 5, 11), UNIDADES, 0)) AS SALIDAS
                          FROM (SELECT CODIDBASICO, TIPOOPERACION, MIN(FECHA) AS PRIMERDIA, MAX(FECHA) AS ULTIMODIA,
                                       SUM(CANTIDAD) AS UNIDADES,
                                       SUM(IIF(TIPOOPERACION = 9, COALESCE(STOCKFIN, 0) - COALESCE(STOCKINI, 0), 0)) AS TRASPASADAS
                                  FROM TRXSTOCK
                                 WHERE FECHA >= :DESDE AND FECHA < :HASTA
                                 GROUP BY CODIDBASICO, TIPOOPERACION
                                 -- The period's rows read in place and sorted once; walking the
                                 -- code index instead jumps to every row's page in turn.
                                 PLAN (TRXSTOCK INDEX (IX_TRXSTOCK_FECHA)))
                         GROUP BY CODIDBASICO) M
                UNION ALL
                -- Values in whole pesos: returns to suppliers (ESCOMPRA <> 0) lower the stock
                -- value, purchases raise it; a product that did not move opens and closes at its
                -- shop stock in whole units. Each line's value is rounded once, where IIF picks it.
                SELECT CODIGO, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                       MAX(IIF(CLASE = 'S', COSTO, NULL)), NULL, NULL, NULL, NULL, NULL,
                       SUM(IIF(CLASE = 'V', SIGNO * COSTO, 0)), SUM(IIF(CLASE = 'V', SIGNO * VENTA, 0)),
                       SUM(IIF(CLASE = 'K', SIGNO * COSTO, 0)), SUM(IIF(CLASE = 'K', SIGNO * VENTA, 0))
                  FROM (SELECT CODIGO, CLASE, SIGNO,
                               -- Whole pesos with halves to the even neighbour, as the program rounds
                               -- money: a value within rounding noise of a half counts as that half
                               -- (2.675 * 100 may come out as 267.4999...). H = FLOOR(V * 2 + 0.5) is
                               -- twice the nearest multiple of a half: when even, V rounds to H / 2
                               -- whether in the noise or not, so only an odd H (near a half) needs
                               -- the noise test. Written out: a function call per line cost more
                               -- than the sums. Adding zero turns a negative zero into zero.
                               IIF(MOD(FLOOR(COSTO * 2 + 0.5), 2) = 0, FLOOR(COSTO * 2 + 0.5) / 2,
                                   IIF(ABS(COSTO - FLOOR(COSTO * 2 + 0.5) / 2) < 1e-9 * MAXVALUE(1, ABS(COSTO)),
                                       IIF(MOD(FLOOR(COSTO * 2 + 0.5), 4) IN (1, -3), (FLOOR(COSTO * 2 + 0.5) - 1) / 2, (FLOOR(COSTO * 2 + 0.5) + 1) / 2),
                                       FLOOR(COSTO + 0.5))) + 0e0 AS COSTO,
                               IIF(MOD(FLOOR(VENTA * 2 + 0.5), 2) = 0, FLOOR(VENTA * 2 + 0.5) / 2,
                                   IIF(ABS(VENTA - FLOOR(VENTA * 2 + 0.5) / 2) < 1e-9 * MAXVALUE(1, ABS(VENTA)),
                                       IIF(MOD(FLOOR(VENTA * 2 + 0.5), 4) IN (1, -3), (FLOOR(VENTA * 2 + 0.5) - 1) / 2, (FLOOR(VENTA * 2 + 0.5) + 1) / 2),
                                       FLOOR(VENTA + 0.5))) + 0e0 AS VENTA
                  FROM (
                        SELECT L.CODIDBASICO AS CODIGO, 'K' AS CLASE, IIF(D.ESCOMPRA <> 0, -1, 1) AS SIGNO,
                               L.CANTIDAD * L.COSTONETO AS COSTO,
                               IIF(COALESCE(L.PVENTAAUX, 0) <> 0, L.CANTIDAD * L.PVENTAAUX,
                                   L.CANTIDAD * L.COSTONETO * (1 + COALESCE(L.MARGEN, 0) / 100)) AS VENTA
                          FROM COMPRAS D
                          JOIN PRODCOMP L ON L.NRODOCUMENTO = D.NRODOC
                         WHERE D.FECHA >= :DESDE AND D.FECHA < :HASTA
                        UNION ALL
                        SELECT CODIDBASICO, 'S', 1, COALESCE(ACTUALNEGOCIO, 0), NULL
                          FROM MAESTOCK))
                 GROUP BY CODIGO
                UNION ALL
                -- Sales and returns at the lines' net prices and costs; shrinkage (2) lowers the
                -- stock value. Each line's value in whole pesos as above, written out here once
                -- more: passing 600,000 lines through that union cost more than the rounding. The
                -- lines are summed by product and operation type, so each line's two values are
                -- worked out once (a derived table's column is worked out again wherever it is
                -- named) and the signs and the split into sales and shrinkage are taken per type;
                -- a line already in whole pesos is its own rounding. Sums of whole pesos are exact,
                -- so summing by type first changes no figure.
                SELECT CODIGO, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                       SUM(IIF(TIPO = 2, 0, IIF(TIPO IN (3, 25), -COSTO, COSTO))),
                       SUM(IIF(TIPO = 2, 0, IIF(TIPO IN (3, 25), -VENTA, VENTA))),
                       SUM(IIF(TIPO = 2, -COSTO, 0)), SUM(IIF(TIPO = 2, -VENTA, 0))
                  FROM (SELECT X.CODIDBASICO AS CODIGO, T.TIPOOPERACION AS TIPO,
                               SUM(IIF(X.CANTIDAD * X.COSTONETO = FLOOR(X.CANTIDAD * X.COSTONETO), X.CANTIDAD * X.COSTONETO,
                                   IIF(MOD(FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5), 2) = 0,
                                       FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5) / 2,
                                       IIF(ABS(X.CANTIDAD * X.COSTONETO - FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5) / 2)
                                             < 1e-9 * MAXVALUE(1, ABS(X.CANTIDAD * X.COSTONETO)),
                                           IIF(MOD(FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5), 4) IN (1, -3),
                                               (FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5) - 1) / 2,
                                               (FLOOR(X.CANTIDAD * X.COSTONETO * 2 + 0.5) + 1) / 2),
                                           FLOOR(X.CANTIDAD * X.COSTONETO + 0.5)))) + 0e0) AS COSTO,
                               SUM(IIF(X.CANTIDAD * X.PRECIONETO = FLOOR(X.CANTIDAD * X.PRECIONETO), X.CANTIDAD * X.PRECIONETO,
                                   IIF(MOD(FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5), 2) = 0,
                                       FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5) / 2,
                                       IIF(ABS(X.CANTIDAD * X.PRECIONETO - FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5) / 2)
                                             < 1e-9 * MAXVALUE(1, ABS(X.CANTIDAD * X.PRECIONETO)),
                                           IIF(MOD(FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5), 4) IN (1, -3),
                                               (FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5) - 1) / 2,
                                               (FLOOR(X.CANTIDAD * X.PRECIONETO * 2 + 0.5) + 1) / 2),
                                           FLOOR(X.CANTIDAD * X.PRECIONETO + 0.5)))) + 0e0) AS VENTA
                          FROM TOTOPERC T
                          JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION
                         WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA
                           AND T.TIPOOPERACION IN (0, 1, 27, 28, 3, 25, 2)
                         GROUP BY X.CODIDBASICO, T.TIPOOPERACION
                        -- From the period's operations to their lines: left alone, the engine
                        -- reads every line ever sold and looks up its operation.
                        PLAN JOIN (T INDEX (IX_TOTOPERC_FECHA), X INDEX (IX_TRXSOPER_NROOPERACION)))
                 GROUP BY CODIGO
              )
             GROUP BY CODIGO)
     WHERE ESPRODUCTO = 1 AND (:SOLOVENDIDOS = 0 OR VENTAS <> 0);

    IF (OFICIAL <> 0) THEN
        UPDATE MAESPRDT SET EXISTPCOSTO = COSTONETO, EXISTPVENTA = PRECIONETO
         WHERE CODIDBASICO NOT IN ('8000', '8010');
END^

SET TERM ; ^
