-- The sales by family sum the period's lines by product first and meet the products once per
-- product, not once per line; the lines are found from the period's operations by date.

SET TERM ^ ;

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
    SELECT P.CODIDBASICO, P.DESCRIPCION, S.CONTADO, S.CREDITO, S.DEVCONTADO, S.DEVCREDITO
      FROM (SELECT CODIDBASICO,
                   SUM(CASE WHEN TIPOOPERACION = 0 THEN TOTAL
                            WHEN TIPOOPERACION = 1 AND FORMAPAGO = 3 THEN CONTADO
                            ELSE 0 END) AS CONTADO,
                   SUM(CASE WHEN TIPOOPERACION = 1 AND FORMAPAGO = 3 THEN TOTAL - CONTADO
                            WHEN TIPOOPERACION = 1 THEN TOTAL
                            ELSE 0 END) AS CREDITO,
                   SUM(IIF(TIPOOPERACION = 3, TOTAL, 0)) AS DEVCONTADO,
                   SUM(IIF(TIPOOPERACION = 25, TOTAL, 0)) AS DEVCREDITO
              FROM (SELECT CODIDBASICO, TIPOOPERACION, FORMAPAGO, CONTADO,
                           -- Each line on its own in whole pesos, halves to even, as the program
                           -- rounds money; a whole amount, nearly every line, skips the arithmetic.
                           IIF(TOTAL = FLOOR(TOTAL), TOTAL,
                               IIF(ABS(TOTAL - FLOOR(TOTAL * 2 + 0.5) / 2) < 1e-9 * MAXVALUE(1, ABS(TOTAL)),
                                   IIF(MOD(FLOOR(TOTAL * 2 + 0.5), 2) = 0, FLOOR(TOTAL * 2 + 0.5) / 2,
                                       IIF(MOD(FLOOR(TOTAL * 2 + 0.5), 4) IN (1, -3), (FLOOR(TOTAL * 2 + 0.5) - 1) / 2, (FLOOR(TOTAL * 2 + 0.5) + 1) / 2)),
                                   FLOOR(TOTAL + 0.5))) + 0e0 AS TOTAL
                      -- The operations of the period by date, then their lines, whatever the
                      -- index statistics say: the "+ 0" keeps the engine from walking every line
                      -- (in product order, to spare the sort) and looking its operation up.
                      FROM (SELECT X.CODIDBASICO, T.TIPOOPERACION, T.FORMAPAGO,
                                   COALESCE(T.NROOPERCREDITO, 0) AS CONTADO,
                                   COALESCE(X.CANTIDAD * X.PRECIOVENTA - X.DESCUENTO, 0) AS TOTAL
                              FROM TOTOPERC T
                              JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION + 0
                             WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA
                               AND T.TIPOOPERACION IN (0, 1, 3, 25)))
             GROUP BY CODIDBASICO) S
      JOIN MAESPRDT P ON P.CODIDBASICO = S.CODIDBASICO
     WHERE P.CODIDBASICO NOT IN ('8000', '8010') AND (:FAMILIA IS NULL OR P.FAMILIA = :FAMILIA)
       AND (S.CONTADO <> 0 OR S.CREDITO <> 0);
END^

SET TERM ; ^

SET TERM ^ ;

-- The ranking of the period from FECHAINI to the whole day of FECHAFIN, of one family or (empty
-- FAMILIA) of all: units and amounts sold (sale types 0, 1, 27, 28) less returns (3, 25), best
-- seller first (more units, then the code, break ties). The non-merchandise codes 8000 and 8010
-- stay out. The lines are summed by product first and the positions numbered as the rows are
-- written (the table has no index to find a product by, so numbering them one by one afterwards
-- read the whole table once per product).
CREATE OR ALTER PROCEDURE GENERARANKING (FECHAINI TIMESTAMP, FECHAFIN TIMESTAMP, FAMILIA VARCHAR(25))
AS
BEGIN
    DELETE FROM RANKING;
    FAMILIA = NULLIF(TRIM(COALESCE(FAMILIA, '')), '');
    INSERT INTO RANKING (POSICION, CODIGO, DESCRIPCION, FAMILIA, CANTIDAD, VENTA, COSTO, UTILIDAD)
    SELECT ROW_NUMBER() OVER (ORDER BY S.VENTA DESC, S.CANTIDAD DESC, P.CODIDBASICO),
           P.CODIDBASICO, P.DESCRIPCION, P.FAMILIA, S.CANTIDAD, S.VENTA, S.COSTO, S.VENTA - S.COSTO
      FROM (SELECT CODIDBASICO, SUM(SIGNO * CANTIDAD) AS CANTIDAD, SUM(SIGNO * VENTA) AS VENTA,
                   SUM(SIGNO * CANTIDAD * COSTOBRUTO) AS COSTO
              -- As in the sales by family: the period's operations by date, then their lines.
              FROM (SELECT X.CODIDBASICO, IIF(T.TIPOOPERACION IN (3, 25), -1, 1) AS SIGNO,
                           X.CANTIDAD, X.SUBTOTAL - COALESCE(X.DESCUENTO, 0) AS VENTA, X.COSTOBRUTO
                      FROM TOTOPERC T
                      JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION + 0
                     WHERE T.FECHA >= :FECHAINI
                       AND T.FECHA < DATEADD(1 DAY TO CAST(:FECHAFIN AS DATE))
                       AND T.TIPOOPERACION IN (0, 1, 27, 28, 3, 25))
             GROUP BY CODIDBASICO) S
      JOIN MAESPRDT P ON P.CODIDBASICO = S.CODIDBASICO
     WHERE P.CODIDBASICO NOT IN ('8000', '8010') AND (:FAMILIA IS NULL OR P.FAMILIA = :FAMILIA);
END^

SET TERM ; ^
