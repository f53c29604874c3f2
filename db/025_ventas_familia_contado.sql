-- The cash part of a credit sale paid in part (NROOPERCREDITO of FORMAPAGO 3) belongs to the sale,
-- not to each of its lines: shared among the lines, it counts once in cash, and no line takes
-- more than its own total from credit.

SET TERM ^ ;

-- The lines of the credit sales paid in part from DESDE up to (not including) HASTA, each at its
-- total in whole pesos split into cash and credit: the cash paid is shared among the sale's lines
-- in proportion to their totals, each share in whole pesos (halves to even); the last line, by
-- product code and then total, takes what the rounding left, so the shares add up to the cash.
CREATE OR ALTER PROCEDURE REPARTOCONTADO (DESDE TIMESTAMP, HASTA TIMESTAMP)
RETURNS (CODIDBASICO VARCHAR(4), CONTADO DOUBLE PRECISION, CREDITO DOUBLE PRECISION)
AS
    DECLARE OPERACION INTEGER;
    DECLARE ANTERIOR INTEGER;
    DECLARE PAGADO INTEGER;
    DECLARE TOTAL DOUBLE PRECISION;
    DECLARE TOTALVENTA DOUBLE PRECISION;
    DECLARE LINEAS INTEGER;
    DECLARE LINEA INTEGER;
    DECLARE REPARTIDO DOUBLE PRECISION;
    DECLARE PARTE DOUBLE PRECISION;
BEGIN
    FOR SELECT NROOPERACION, CODIDBASICO, PAGADO, TOTAL,
               SUM(TOTAL) OVER (PARTITION BY NROOPERACION), COUNT(*) OVER (PARTITION BY NROOPERACION)
          -- A whole amount, nearly every one, spares the call to the rounding.
          FROM (SELECT NROOPERACION, CODIDBASICO, PAGADO,
                       IIF(TOTAL = FLOOR(TOTAL), TOTAL, REDONDEOPAR(TOTAL, 0)) AS TOTAL
                  -- As in the sales by family: the period's operations by date, then their lines.
                  FROM (SELECT T.NROOPERACION, X.CODIDBASICO, COALESCE(T.NROOPERCREDITO, 0) AS PAGADO,
                               COALESCE(X.CANTIDAD * X.PRECIOVENTA - X.DESCUENTO, 0) AS TOTAL
                          FROM TOTOPERC T
                          JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION + 0
                         WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA
                           AND T.TIPOOPERACION = 1 AND T.FORMAPAGO = 3))
         ORDER BY NROOPERACION, CODIDBASICO, TOTAL
          INTO OPERACION, CODIDBASICO, PAGADO, TOTAL, TOTALVENTA, LINEAS
    DO
    BEGIN
        IF (OPERACION IS DISTINCT FROM ANTERIOR) THEN
        BEGIN
            ANTERIOR = OPERACION;
            LINEA = 0;
            REPARTIDO = 0;
        END
        LINEA = LINEA + 1;
        IF (LINEA = LINEAS) THEN
            CONTADO = PAGADO - REPARTIDO;
        ELSE
        BEGIN
            PARTE = IIF(TOTALVENTA = 0, 0, PAGADO * TOTAL / TOTALVENTA);
            CONTADO = IIF(PARTE = FLOOR(PARTE), PARTE, REDONDEOPAR(PARTE, 0));
        END
        REPARTIDO = REPARTIDO + CONTADO;
        CREDITO = TOTAL - CONTADO;
        SUSPEND;
    END
END^

-- Sales by product from DESDE up to (not including) HASTA, of one family or (empty FAMILIA) of
-- all but the non-merchandise 8000 and 8010: cash sales (0), credit sales (1) whose cash part, if
-- paid in part, counts as cash (REPARTOCONTADO), and returns for cash (3) and on credit (25),
-- each line at its price less its discount in whole pesos. Only products with sales are kept.
-- PRODUCTOS is how many products the choice covers.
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
      FROM (SELECT CODIDBASICO, SUM(CONTADO) AS CONTADO, SUM(CREDITO) AS CREDITO,
                   SUM(DEVCONTADO) AS DEVCONTADO, SUM(DEVCREDITO) AS DEVCREDITO
              FROM (SELECT CODIDBASICO, IIF(TIPOOPERACION = 0, TOTAL, 0) AS CONTADO,
                           IIF(TIPOOPERACION = 1, TOTAL, 0) AS CREDITO,
                           IIF(TIPOOPERACION = 3, TOTAL, 0) AS DEVCONTADO,
                           IIF(TIPOOPERACION = 25, TOTAL, 0) AS DEVCREDITO
                      FROM (SELECT CODIDBASICO, TIPOOPERACION,
                                   -- Each line on its own in whole pesos, halves to even, as the
                                   -- program rounds money; a whole amount, nearly every line,
                                   -- skips the arithmetic.
                                   IIF(TOTAL = FLOOR(TOTAL), TOTAL,
                                       IIF(ABS(TOTAL - FLOOR(TOTAL * 2 + 0.5) / 2) < 1e-9 * MAXVALUE(1, ABS(TOTAL)),
                                           IIF(MOD(FLOOR(TOTAL * 2 + 0.5), 2) = 0, FLOOR(TOTAL * 2 + 0.5) / 2,
                                               IIF(MOD(FLOOR(TOTAL * 2 + 0.5), 4) IN (1, -3), (FLOOR(TOTAL * 2 + 0.5) - 1) / 2, (FLOOR(TOTAL * 2 + 0.5) + 1) / 2)),
                                           FLOOR(TOTAL + 0.5))) + 0e0 AS TOTAL
                              -- The operations of the period by date, then their lines, whatever
                              -- the index statistics say: the "+ 0" keeps the engine from walking
                              -- every line (in product order, to spare the sort) and looking its
                              -- operation up.
                              FROM (SELECT X.CODIDBASICO, T.TIPOOPERACION,
                                           COALESCE(X.CANTIDAD * X.PRECIOVENTA - X.DESCUENTO, 0) AS TOTAL
                                      FROM TOTOPERC T
                                      JOIN TRXSOPER X ON X.NROOPERACION = T.NROOPERACION + 0
                                     WHERE T.FECHA >= :DESDE AND T.FECHA < :HASTA
                                       AND T.TIPOOPERACION IN (0, 1, 3, 25)
                                       AND (T.TIPOOPERACION <> 1 OR T.FORMAPAGO IS DISTINCT FROM 3)))
                    UNION ALL
                    SELECT CODIDBASICO, CONTADO, CREDITO, 0, 0 FROM REPARTOCONTADO(:DESDE, :HASTA))
             GROUP BY CODIDBASICO) S
      JOIN MAESPRDT P ON P.CODIDBASICO = S.CODIDBASICO
     WHERE P.CODIDBASICO NOT IN ('8000', '8010') AND (:FAMILIA IS NULL OR P.FAMILIA = :FAMILIA)
       AND (S.CONTADO <> 0 OR S.CREDITO <> 0);
END^

SET TERM ; ^
