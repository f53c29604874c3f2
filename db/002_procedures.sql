-- Register identity and cash balance, customer identifiers, and the date/time helpers the
-- procedures share. Callers run "execute procedure NAME(...)" (outputs come back as one row)
-- and "select * from OBTENERINFOCAJA".

CREATE EXCEPTION E_FECHA_HORA 'Fecha u hora no válida';

SET TERM ^ ;

-- A date typed as "dd/mm/yyyy" (also "d/m/yy", "-" or "." as separator, or "yyyy-mm-dd");
-- anything after a blank, such as a time, is ignored. Empty means today.
CREATE OR ALTER FUNCTION TEXTOAFECHA (TEXTO VARCHAR(40)) RETURNS DATE
AS
    DECLARE T VARCHAR(40);
    DECLARE P1 INTEGER;
    DECLARE P2 INTEGER;
    DECLARE PRIMERO VARCHAR(40);
    DECLARE ULTIMO VARCHAR(40);
    DECLARE DIA INTEGER;
    DECLARE MES INTEGER;
    DECLARE ANO INTEGER;
BEGIN
    T = TRIM(COALESCE(TEXTO, ''));
    IF (T = '') THEN
        RETURN CURRENT_DATE;
    IF (POSITION(' ' IN T) > 0) THEN
        T = LEFT(T, POSITION(' ' IN T) - 1);
    T = REPLACE(REPLACE(T, '-', '/'), '.', '/');
    P1 = POSITION('/' IN T);
    P2 = POSITION('/', T, P1 + 1);
    IF (P1 < 2 OR P2 < P1 + 2 OR P2 = CHAR_LENGTH(T)) THEN
        EXCEPTION E_FECHA_HORA 'Fecha no válida: ' || TEXTO;
    PRIMERO = LEFT(T, P1 - 1);
    MES = SUBSTRING(T FROM P1 + 1 FOR P2 - P1 - 1);
    ULTIMO = SUBSTRING(T FROM P2 + 1);
    IF (CHAR_LENGTH(PRIMERO) = 4) THEN
    BEGIN
        ANO = PRIMERO;
        DIA = ULTIMO;
    END
    ELSE
    BEGIN
        DIA = PRIMERO;
        ANO = ULTIMO;
    END
    IF (ANO < 100) THEN
        ANO = ANO + 2000;
    -- The cast rejects impossible days such as 31/02.
    RETURN CAST(LPAD(ANO, 4, '0') || '-' || LPAD(MES, 2, '0') || '-' || LPAD(DIA, 2, '0') AS DATE);
    WHEN ANY DO
        EXCEPTION E_FECHA_HORA 'Fecha no válida: ' || COALESCE(TEXTO, '');
END^

-- A time typed as "hh:mm:ss" or "hh:mm", possibly after a date ("dd/mm/yyyy hh:mm:ss").
-- Empty means now.
CREATE OR ALTER FUNCTION TEXTOAHORA (TEXTO VARCHAR(40)) RETURNS TIME
AS
    DECLARE T VARCHAR(40);
BEGIN
    T = TRIM(COALESCE(TEXTO, ''));
    IF (POSITION(' ' IN T) > 0) THEN
        IF (POSITION(':' IN LEFT(T, POSITION(' ' IN T))) = 0) THEN
            T = TRIM(SUBSTRING(T FROM POSITION(' ' IN T) + 1));
    IF (T = '') THEN
        RETURN CURRENT_TIME;
    RETURN CAST(T AS TIME);
    WHEN ANY DO
        EXCEPTION E_FECHA_HORA 'Hora no válida: ' || COALESCE(TEXTO, '');
END^

-- The register bound to this PC, created on first call as 'CAJA<n>'. Two registers binding
-- the same new PC at once cannot make two rows: the unique index on NOMBREPC stops the
-- second insert, which then answers with the row the first one made when it can see it.
CREATE OR ALTER PROCEDURE REGISTRACAJA (NOMBREPC TYPE OF COLUMN CAJAS.NOMBREPC)
RETURNS (NCAJA TYPE OF COLUMN CAJAS.NOMBRE)
AS
    DECLARE ID INTEGER;
BEGIN
    NOMBREPC = COALESCE(NOMBREPC, '');
    NCAJA = (SELECT FIRST 1 NOMBRE FROM CAJAS WHERE NOMBREPC = :NOMBREPC ORDER BY CAJA_ID);
    IF (NCAJA IS NOT NULL) THEN
        EXIT;
    BEGIN
        -- Rows added by hand may already use a number or its name: draw until both are free.
        ID = NEXT VALUE FOR GEN_CAJA;
        WHILE (EXISTS (SELECT 1 FROM CAJAS WHERE CAJA_ID = :ID OR NOMBRE = 'CAJA' || :ID)) DO
            ID = NEXT VALUE FOR GEN_CAJA;
        NCAJA = 'CAJA' || ID;
        INSERT INTO CAJAS (CAJA_ID, NOMBRE, NOMBREPC) VALUES (:ID, :NCAJA, :NOMBREPC);
        WHEN GDSCODE UNIQUE_KEY_VIOLATION DO
        BEGIN
            NCAJA = (SELECT FIRST 1 NOMBRE FROM CAJAS WHERE NOMBREPC = :NOMBREPC ORDER BY CAJA_ID);
            IF (NCAJA IS NULL) THEN
                EXCEPTION;
        END
    END
END^

-- Every register, by number.
CREATE OR ALTER PROCEDURE OBTENERINFOCAJA
RETURNS (
    CAJA     TYPE OF COLUMN CAJAS.CAJA_ID,
    NOMBRE   TYPE OF COLUMN CAJAS.NOMBRE,
    NOMBREPC TYPE OF COLUMN CAJAS.NOMBREPC)
AS
BEGIN
    FOR SELECT CAJA_ID, NOMBRE, NOMBREPC FROM CAJAS ORDER BY CAJA_ID
        INTO :CAJA, :NOMBRE, :NOMBREPC
    DO
        SUSPEND;
END^

-- The register's cash balance; 0 before its first movement.
CREATE OR ALTER PROCEDURE OBTENERSALDOCAJA (CAJA INTEGER)
RETURNS (SALDO DOUBLE PRECISION)
AS
BEGIN
    SALDO = COALESCE((SELECT TOTALCAJA FROM MAESTCJ WHERE CAJA = :CAJA), 0);
END^

-- One cash movement: journalled in TRXCAJA under a fresh operation number, and the register's
-- balance becomes FINCAJA. FECHA and HORA are texts as TEXTOAFECHA and TEXTOAHORA read them.
CREATE OR ALTER PROCEDURE AJUSTECAJA (
    FECHA        VARCHAR(40),
    HORA         VARCHAR(40),
    CODOPERACION INTEGER,
    SALDO        DOUBLE PRECISION,
    RESPONSABLE  TYPE OF COLUMN TRXCAJA.RESPONSABLE,
    CAUSA        TYPE OF COLUMN TRXCAJA.CAUSA,
    USUARIO      TYPE OF COLUMN TRXCAJA.USUARIO,
    INICAJA      DOUBLE PRECISION,
    FINCAJA      DOUBLE PRECISION,
    CAJA         INTEGER)
AS
    DECLARE DIA DATE;
    DECLARE MOMENTO TIMESTAMP;
BEGIN
    DIA = TEXTOAFECHA(FECHA);
    MOMENTO = DIA + TEXTOAHORA(HORA);
    INSERT INTO TRXCAJA (NROOPERACION, CODOPERACION, FECHA, HORA, TOTAL, RESPONSABLE, CAUSA,
                         USUARIO, INICAJA, FINCAJA, CAJA)
    VALUES (NEXT VALUE FOR GEN_NROOPERACION, :CODOPERACION, :DIA, :MOMENTO, :SALDO, :RESPONSABLE,
            :CAUSA, :USUARIO, :INICAJA, :FINCAJA, :CAJA);
    UPDATE OR INSERT INTO MAESTCJ (ID, CAJA, FECHA, TOTALCAJA)
    VALUES (:CAJA, :CAJA, :MOMENTO, :FINCAJA)
    MATCHING (CAJA);
END^

-- A fresh customer identifier at every call.
CREATE OR ALTER PROCEDURE IDDEUDOR
RETURNS (ID INTEGER)
AS
BEGIN
    ID = NEXT VALUE FOR GEN_IDDEUDOR;
END^

SET TERM ; ^
