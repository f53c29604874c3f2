-- Cash rounding to $10. A cash sale keeps its exact total; the register takes the rounded amount:
-- the difference moves the register's balance as a movement of its own under the sale's
-- operation number, cause 'REDONDEO', so the cash report's figures stay the sums of TRXCAJA by
-- code and the day's rounding can be read back.

SET TERM ^ ;

-- MONTO is what the rounding adds to the register (negative when it takes from it): code 7, an
-- inflow, when it adds; code 25, an outflow, when it takes. TOTAL holds its absolute value, as
-- every cash movement does. Nothing happens for 0. Runs inside the sale's transaction.
CREATE OR ALTER PROCEDURE REDONDEOCAJA (
    NROOPERACION INTEGER,
    CAJA         INTEGER,
    MONTO        DOUBLE PRECISION,
    USUARIO      TYPE OF COLUMN TRXCAJA.USUARIO)
AS
    DECLARE MOMENTO TIMESTAMP;
    DECLARE INICAJA DOUBLE PRECISION;
    DECLARE FINCAJA DOUBLE PRECISION;
BEGIN
    IF (COALESCE(MONTO, 0) = 0) THEN
        EXIT;
    MOMENTO = CURRENT_TIMESTAMP;
    -- The sale in this transaction has just moved the balance, so its row is ours already.
    INICAJA = COALESCE((SELECT TOTALCAJA FROM MAESTCJ WHERE CAJA = :CAJA), 0);
    FINCAJA = INICAJA + MONTO;
    UPDATE OR INSERT INTO MAESTCJ (ID, CAJA, FECHA, TOTALCAJA) VALUES (:CAJA, :CAJA, :MOMENTO, :FINCAJA)
    MATCHING (CAJA);
    INSERT INTO TRXCAJA (NROOPERACION, CODOPERACION, FECHA, HORA, TOTAL, RESPONSABLE, CAUSA, USUARIO,
                         INICAJA, FINCAJA, CAJA)
    VALUES (:NROOPERACION, IIF(:MONTO > 0, 7, 25), CAST(:MOMENTO AS DATE), :MOMENTO, ABS(:MONTO), NULL,
            'REDONDEO', :USUARIO, :INICAJA, :FINCAJA, :CAJA);
END^

SET TERM ; ^
