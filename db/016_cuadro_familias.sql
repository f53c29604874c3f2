-- The merchandise table (CUADRO) and the sales by family (RANKFAM), computed in the engine with
-- set statements over the period's journals instead of one lookup per movement.

SET TERM ^ ;

-- Whole pesos with halves to the even neighbour, as the program rounds money: a value within
-- rounding noise of a half counts as that half (2.675 * 100 may come out as 267.4999...).
CREATE OR ALTER FUNCTION REDONDEOPAR (VALOR DOUBLE PRECISION) RETURNS DOUBLE PRECISION
AS
    DECLARE MITAD DOUBLE PRECISION;
    DECLARE BASE DOUBLE PRECISION;
    DECLARE RESTO DOUBLE PRECISION;
BEGIN
    IF (VALOR IS NULL) THEN
        RETURN NULL;
    MITAD = FLOOR(VALOR * 2 + 0.5) / 2;
    IF (ABS(VALOR - MITAD) < 1e-9 * MAXVALUE(1, ABS(VALOR))) THEN
        VALOR = MITAD;
    BASE = FLOOR(VALOR);
    RESTO = VALOR - BASE;
    IF (RESTO > 0.5 OR (RESTO = 0.5 AND MOD(BASE, 2) <> 0)) THEN
        BASE = BASE + 1;
    -- Adding zero turns a negative zero into zero.
    RETURN BASE + 0e0;
END^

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
    -- Each step reads its journal once and meets the table's rows by code (IX_CUADRO_CODIGO).
    INSERT INTO CUADRO (CODIGO, DESCRIPCION, UE, PRECIOCOSTO, PRECIOVENTA, SALDOANT, COMPRASMES, VENTASMES,
                        MERMASDEV, OTRASENTRADAS, OTRASSALIDAS, TOTALEXIST, SALDOPROXMES, EXISTPCOSTO,
                        EXISTPVENTA, SALDOPCOSTO, SALDOPVENTA, VENTASPCOSTO, VENTASPVENTA, PRIMERSALDOANT)
    SELECT CODIDBASICO, DESCRIPCION, 'NR', COALESCE(COSTONETO, 0), COALESCE(PRECIONETO, 0),
           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
      FROM MAESPRDT
     WHERE CODIDBASICO NOT IN ('8000', '8010');

    -- Units of the period's stock movements by kind, the first and the last balance.
    MERGE INTO CUADRO C
    USING (SELECT CODIDBASICO,
                  MAX(IIF(ORDEN = 1, COALESCE(STOCKINI, 0), NULL)) AS SALDOANT,
                  MAX(IIF(ORDEN = CUANTOS, COALESCE(STOCKFIN, 0), NULL)) AS SALDOPROX,
                  SUM(CASE WHEN TIPOOPERACION IN (0, 1, 27, 28) THEN CANTIDAD
                           WHEN TIPOOPERACION IN (3, 25) THEN -CANTIDAD ELSE 0 END) AS VENTAS,
                  SUM(IIF(TIPOOPERACION = 8, CANTIDAD, 0)) AS COMPRAS,
                  SUM(IIF(TIPOOPERACION IN (2, 12), CANTIDAD, 0)) AS MERMAS,
                  SUM(CASE WHEN TIPOOPERACION = 10 THEN CANTIDAD
                           WHEN TIPOOPERACION = 9 THEN COALESCE(STOCKFIN, 0) - COALESCE(STOCKINI, 0)
                           ELSE 0 END) AS ENTRADAS,
                  SUM(IIF(TIPOOPERACION IN (4, 5, 11), CANTIDAD, 0)) AS SALIDAS
             FROM (SELECT CODIDBASICO, TIPOOPERACION, CANTIDAD, STOCKINI, STOCKFIN,
                          ROW_NUMBER() OVER (PARTITION BY CODIDBASICO ORDER BY FECHA, HORA, RDB$DB_KEY) AS ORDEN,
                          COUNT(*) OVER (PARTITION BY CODIDBASICO) AS CUANTOS
                     FROM TRXSTOCK
                    WHERE FECHA >= :DESDE AND FECHA < :HASTA)
            GROUP BY CODIDBASICO) M
       ON C.CODIGO = M.CODIDBASICO
    WHEN MATCHED THEN
        UPDATE SET SALDOANT = M.SALDOANT, SALDOPROXMES = M.SALDOPROX, VENTASMES = COALESCE(M.VENTAS, 0),
                   COMPRASMES = COALESCE(M.COMPRAS, 0), MERMASDEV = COALESCE(M.MERMAS, 0),
                   OTRASENTRADAS = COALESCE(M.ENTRADAS, 0), OTRASSALIDAS = COALESCE(M.SALIDAS, 0),
                   PRIMERSALDOANT = 1;

    -- Sales and returns at the lines' net prices and costs; shrinkage (2) lowers the stock value.
    MERGE INTO CUADRO C
    USING (SELECT X.CODIDBASICO,
                  SUM(IIF(T.TIPOOPERACION = 2, 0, IIF(T.TIPOOPERACION IN (3, 25), -1, 1)
                                                  * REDONDEOPAR(X.CANTIDAD * X.COSTONETO))) AS VENTASCOSTO,
                  SUM(IIF(T.TIPOOPERACION = 2, 0, IIF(T.TIPOOPERACION IN (3, 25), -1, 1)
                                                  * REDONDEOPAR(X.CANTIDAD * X.PRECIONETO))) AS VENTASVENTA,
                  SUM(IIF(T.TIPOOPERACION = 2, -REDONDEOPAR(X.CANTIDAD * X.COSTONETO), 0)) AS MERMACOSTO,
                  SUM(IIF(T.TIPOOPERACION = 2, -REDONDEOPAR(X.CANTIDAD * X.PRECIONETO), 0)) AS MERMAVENTA
             FROM TOTOPERC T
             JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION
            WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA AND T.TIPOOPERACION IN (0, 1, 27, 28, 3, 25, 2)
            GROUP BY X.CODIDBASICO) V
       ON C.CODIGO = V.CODIDBASICO
    WHEN MATCHED THEN
        UPDATE SET VENTASPCOSTO = COALESCE(V.VENTASCOSTO, 0), VENTASPVENTA = COALESCE(V.VENTASVENTA, 0),
                   EXISTPCOSTO = COALESCE(V.MERMACOSTO, 0), EXISTPVENTA = COALESCE(V.MERMAVENTA, 0);

    -- Purchases add to the stock value, returns to suppliers (ESCOMPRA <> 0) take from it.
    MERGE INTO CUADRO C
    USING (SELECT L.CODIDBASICO,
                  SUM(IIF(D.ESCOMPRA <> 0, -1, 1) * REDONDEOPAR(L.CANTIDAD * L.COSTONETO)) AS COSTO,
                  SUM(IIF(D.ESCOMPRA <> 0, -1, 1)
                      * IIF(COALESCE(L.PVENTAAUX, 0) <> 0, REDONDEOPAR(L.CANTIDAD * L.PVENTAAUX),
                            REDONDEOPAR(L.CANTIDAD * L.COSTONETO * (1 + COALESCE(L.MARGEN, 0) / 100)))) AS VENTA
             FROM COMPRAS D
             JOIN PRODCOMP L ON L.NRODOCUMENTO = D.NRODOC
            WHERE D.FECHA >= :DESDE AND D.FECHA < :HASTA
            GROUP BY L.CODIDBASICO) K
       ON C.CODIGO = K.CODIDBASICO
    WHEN MATCHED THEN
        UPDATE SET EXISTPCOSTO = C.EXISTPCOSTO + COALESCE(K.COSTO, 0),
                   EXISTPVENTA = C.EXISTPVENTA + COALESCE(K.VENTA, 0);

    -- A product that did not move opens and closes at its shop stock in whole units.
    MERGE INTO CUADRO C
    USING MAESTOCK S
       ON C.CODIGO = S.CODIDBASICO AND C.PRIMERSALDOANT = 0
    WHEN MATCHED THEN
        UPDATE SET SALDOANT = REDONDEOPAR(COALESCE(S.ACTUALNEGOCIO, 0)),
                   SALDOPROXMES = REDONDEOPAR(COALESCE(S.ACTUALNEGOCIO, 0)), PRIMERSALDOANT = 1;

    -- The totals, the opening stock valued at the product's valuation prices (today's when it has
    -- none) and the closing stock at today's.
    MERGE INTO CUADRO C
    USING MAESPRDT P
       ON C.CODIGO = P.CODIDBASICO
    WHEN MATCHED THEN
        UPDATE SET TOTALEXIST = C.SALDOANT + C.COMPRASMES - C.MERMASDEV,
                   EXISTPCOSTO = C.EXISTPCOSTO + C.SALDOANT * IIF(COALESCE(P.EXISTPCOSTO, 0) <> 0, P.EXISTPCOSTO,
                                                                  C.PRECIOCOSTO),
                   EXISTPVENTA = C.EXISTPVENTA + C.SALDOANT * IIF(COALESCE(P.EXISTPCOSTO, 0) <> 0,
                                                                  COALESCE(P.EXISTPVENTA, 0), C.PRECIOVENTA),
                   SALDOPCOSTO = C.PRECIOCOSTO * C.SALDOPROXMES,
                   SALDOPVENTA = C.PRECIOVENTA * C.SALDOPROXMES;

    IF (SOLOVENDIDOS <> 0) THEN
        DELETE FROM CUADRO WHERE VENTASMES = 0;
    IF (OFICIAL <> 0) THEN
        UPDATE MAESPRDT SET EXISTPCOSTO = COSTONETO, EXISTPVENTA = PRECIONETO
         WHERE CODIDBASICO NOT IN ('8000', '8010');
END^

-- Sales by product from DESDE up to (not including) HASTA, of one family or (empty FAMILIA) of
-- all but the non-merchandise 8000 and 8010: cash sales (0), credit sales (1) whose cash part
-- (NROOPERCREDITO of a sale paid in part, FORMAPAGO 3) counts as cash, and returns for cash (3)
-- and on credit (25), each line at its price less its discount in whole pesos. Only products
-- with sales are kept. PRODUCTOS is how many products the choice covers.
CREATE OR ALTER PROCEDURE GENERAVENTASFAMILIA (DESDE TIMESTAMP, HASTA TIMESTAMP, FAMILIA VARCHAR(25))
RETURNS (PRODUCTOS INTEGER)
AS
BEGIN
    DELETE FROM RANKFAM;
    FAMILIA = NULLIF(TRIM(COALESCE(FAMILIA, '')), '');
    SELECT COUNT(*) FROM MAESPRDT
     WHERE CODIDBASICO NOT IN ('8000', '8010') AND (:FAMILIA IS NULL OR FAMILIA = :FAMILIA)
      INTO PRODUCTOS;
    IF (PRODUCTOS = 0) THEN
        EXIT;
    INSERT INTO RANKFAM (CODIGO, DESCRIPCION, VTACTDO, VTACRED, DEVCTDO, DEVCRED)
    SELECT CODIGO, DESCRIPCION, CONTADO, CREDITO, DEVCONTADO, DEVCREDITO
      FROM (
        SELECT P.CODIDBASICO AS CODIGO, P.DESCRIPCION,
               SUM(CASE WHEN L.TIPOOPERACION = 0 THEN L.TOTAL
                        WHEN L.TIPOOPERACION = 1 AND L.FORMAPAGO = 3 THEN L.CONTADO
                        ELSE 0 END) AS CONTADO,
               SUM(CASE WHEN L.TIPOOPERACION = 1 AND L.FORMAPAGO = 3 THEN L.TOTAL - L.CONTADO
                        WHEN L.TIPOOPERACION = 1 THEN L.TOTAL
                        ELSE 0 END) AS CREDITO,
               SUM(IIF(L.TIPOOPERACION = 3, L.TOTAL, 0)) AS DEVCONTADO,
               SUM(IIF(L.TIPOOPERACION = 25, L.TOTAL, 0)) AS DEVCREDITO
          FROM (SELECT X.CODIDBASICO, T.TIPOOPERACION, T.FORMAPAGO,
                       COALESCE(T.NROOPERCREDITO, 0) AS CONTADO,
                       REDONDEOPAR(COALESCE(X.CANTIDAD * X.PRECIOVENTA - X.DESCUENTO, 0)) AS TOTAL
                  FROM TOTOPERC T
                  JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION
                 WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA AND T.TIPOOPERACION IN (0, 1, 3, 25)) L
          JOIN MAESPRDT P ON P.CODIDBASICO = L.CODIDBASICO
         WHERE P.CODIDBASICO NOT IN ('8000', '8010') AND (:FAMILIA IS NULL OR P.FAMILIA = :FAMILIA)
         GROUP BY P.CODIDBASICO, P.DESCRIPCION
      )
     WHERE CONTADO <> 0 OR CREDITO <> 0;
END^

SET TERM ; ^
