-- Stock analysis: for every product of a family (or of all) over a period, what it sold, on how
-- many days it moved, and the levels and capital that follow, into the work table GESTIONSTOCK.

-- A product's movements are looked up by product and day: the analysis reads each product's
-- days of the period (by this index, named in its plan: the period alone would walk every
-- product's movements of those days), and the stock movement report one product's period.
DROP INDEX IX_TRXSTOCK_CODIDBASICO;
CREATE INDEX IX_TRXSTOCK_CODIDBASICO ON TRXSTOCK (CODIDBASICO, FECHA);

SET TERM ^ ;

-- VALOR rounded to DECIMALES places, halves to the even neighbour, exactly as the program
-- rounds (a value within rounding noise of a half counts as the half).
CREATE OR ALTER FUNCTION REDONDEOPAR (VALOR DOUBLE PRECISION, DECIMALES INTEGER) RETURNS DOUBLE PRECISION
AS
    DECLARE ESCALA DOUBLE PRECISION;
    DECLARE X DOUBLE PRECISION;
    DECLARE MEDIO DOUBLE PRECISION;
    DECLARE R DOUBLE PRECISION;
BEGIN
    IF (VALOR IS NULL) THEN
        RETURN NULL;
    ESCALA = POWER(CAST(10 AS DOUBLE PRECISION), DECIMALES);
    X = VALOR * ESCALA;
    MEDIO = IIF(X * 2 >= 0, FLOOR(X * 2 + 0.5), CEILING(X * 2 - 0.5)) / 2;
    IF (ABS(X - MEDIO) < 1e-9 * MAXVALUE(CAST(1 AS DOUBLE PRECISION), ABS(X))) THEN
        X = MEDIO;
    R = FLOOR(X);
    IF (X - R > 0.5 OR (X - R = 0.5 AND MOD(CAST(R AS BIGINT), 2) <> 0)) THEN
        R = R + 1;
    RETURN R / ESCALA + 0;
END^

-- A derived figure as the analysis stores it: two decimals, and nothing below zero.
CREATE OR ALTER FUNCTION CIFRAANALISIS (VALOR DOUBLE PRECISION) RETURNS DOUBLE PRECISION
AS
    DECLARE R DOUBLE PRECISION;
BEGIN
    R = REDONDEOPAR(VALOR, 2);
    RETURN IIF(R > 0, R, 0);
END^

-- Appends to GESTIONSTOCK the products with a stock row whose code lies from CODDESDE to
-- CODHASTA, of family FAMILIA (empty: every family), analysed over DESDE..HASTA:
--   VENTA         units of sale types 0 and 1 less returns 3 and 25 in the period (each sum
--                 taken as a whole number);
--   DIASSINSTOCK  days from DESDE to the day before HASTA on which the product did not move
--                 (the last day is still running, so it is never held against the product);
--   DIASSTOCK     the other days of the period;
--   VTAPROM       VENTA per day with stock; DIASINV the current stock at that pace;
--   VTAPERDIDA    the pace times the days without stock; CAPITALIN the cost of the stock held
--                 beyond 30 days; STOCKMIN DIASMIN days of sale, STOCKMAX 15 days.
-- A net return (a negative pace) counts as no sale, so it never turns into days of stock.
-- Stock and cost are taken as whole numbers; derived figures are stored with two decimals and
-- never below zero. The caller empties the table and calls this for consecutive code ranges.
CREATE OR ALTER PROCEDURE ANALISISSTOCK (
    DESDE     DATE,
    HASTA     DATE,
    DIASMIN   INTEGER,
    FAMILIA   VARCHAR(25),
    CODDESDE  VARCHAR(4),
    CODHASTA  VARCHAR(4))
AS
    DECLARE CODIGO VARCHAR(4);
    DECLARE DESCRIPCION VARCHAR(50);
    DECLARE SALDO DOUBLE PRECISION;
    DECLARE COSTO DOUBLE PRECISION;
    DECLARE VENDIDO DOUBLE PRECISION;
    DECLARE DEVUELTO DOUBLE PRECISION;
    DECLARE DIASMOV INTEGER;
    DECLARE PERIODO INTEGER;
    DECLARE REVISADOS INTEGER;
    DECLARE SINSTOCK INTEGER;
    DECLARE CONSTOCK INTEGER;
    DECLARE VENTA DOUBLE PRECISION;
    DECLARE PROMEDIO DOUBLE PRECISION;
    DECLARE DIASINV DOUBLE PRECISION;
BEGIN
    FAMILIA = NULLIF(TRIM(COALESCE(FAMILIA, '')), '');
    PERIODO = HASTA - DESDE + 1;
    REVISADOS = MAXVALUE(HASTA - DESDE, 0);
    FOR SELECT P.CODIDBASICO, P.DESCRIPCION, S.ACTUALNEGOCIO, P.COSTO
          FROM MAESPRDT P
          JOIN MAESTOCK S ON S.CODIDBASICO = P.CODIDBASICO
         WHERE P.CODIDBASICO BETWEEN :CODDESDE AND :CODHASTA
           AND (:FAMILIA IS NULL OR P.FAMILIA = :FAMILIA)
         ORDER BY P.CODIDBASICO
          INTO :CODIGO, :DESCRIPCION, :SALDO, :COSTO
    DO
    BEGIN
        SELECT SUM(IIF(T.TIPOOPERACION IN (0, 1), T.CANTIDAD, NULL)),
               SUM(IIF(T.TIPOOPERACION IN (3, 25), T.CANTIDAD, NULL)),
               COUNT(DISTINCT IIF(T.FECHA < :HASTA, CAST(T.FECHA AS DATE), NULL))
          FROM TRXSTOCK T
         WHERE T.CODIDBASICO = :CODIGO AND T.FECHA >= :DESDE AND T.FECHA <= :HASTA
          PLAN (T INDEX (IX_TRXSTOCK_CODIDBASICO))
          INTO :VENDIDO, :DEVUELTO, :DIASMOV;
        SALDO = COALESCE(REDONDEOPAR(SALDO, 0), 0);
        COSTO = COALESCE(REDONDEOPAR(COSTO, 0), 0);
        VENTA = COALESCE(REDONDEOPAR(VENDIDO, 0), 0) - COALESCE(REDONDEOPAR(DEVUELTO, 0), 0);
        SINSTOCK = REVISADOS - DIASMOV;
        CONSTOCK = PERIODO - SINSTOCK;
        PROMEDIO = IIF(CONSTOCK > 0, VENTA / CONSTOCK, 0);
        PROMEDIO = IIF(PROMEDIO > 0, PROMEDIO, 0);
        DIASINV = IIF(PROMEDIO > 0, SALDO / PROMEDIO, 0);
        INSERT INTO GESTIONSTOCK (CODIGO, DESCRIPCION, VENTA, DIASSTOCK, DIASSINSTOCK, VTAPROM, DIASINV,
                                  VTAPERDIDA, CAPITALIN, SALDO, STOCKMIN, STOCKMAX)
        VALUES (:CODIGO, :DESCRIPCION, IIF(:VENTA > 0, :VENTA, 0), IIF(:CONSTOCK > 0, :CONSTOCK, 0),
                IIF(:SINSTOCK > 0, :SINSTOCK, 0), CIFRAANALISIS(:PROMEDIO), CIFRAANALISIS(:DIASINV),
                CIFRAANALISIS(:PROMEDIO * :SINSTOCK), CIFRAANALISIS((:DIASINV - 30) * :PROMEDIO * :COSTO),
                :SALDO, CIFRAANALISIS(:DIASMIN * :PROMEDIO), CIFRAANALISIS(15 * :PROMEDIO));
    END
END^

SET TERM ; ^
