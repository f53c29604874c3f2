-- Quantities, amounts, stock and balances are finite numbers. A NaN or an infinity that reached
-- one of these columns would spread to every later sum (a stock or a register balance that stays
-- NaN for good), so the database refuses them whatever program writes: their columns take the
-- domain D_NUMERO. "VALUE between -1e308 and 1e308" is false for NaN and for both infinities,
-- and unknown (allowed) for NULL.
CREATE DOMAIN D_NUMERO AS DOUBLE PRECISION CHECK (VALUE BETWEEN -1e308 AND 1e308);

SET TERM ^ ;

-- Every DOUBLE PRECISION column of the tables that hold goods and money, table by table. A value
-- already spoilt in an older database is set to 0 first (nothing can be known of it, and the
-- domain would refuse every later change of its row). Each step commits on its own: a table's
-- columns change type only once its rows are no longer being changed. The statements are built
-- from the catalogue's own names only.
EXECUTE BLOCK AS
    DECLARE TABLA VARCHAR(63);
    DECLARE REPARA VARCHAR(8000);
    DECLARE ESTROPEADO VARCHAR(8000);
    DECLARE TIPOS VARCHAR(8000);
BEGIN
    FOR SELECT TRIM(RF.RDB$RELATION_NAME),
               LIST(TRIM(RF.RDB$FIELD_NAME) || ' = IIF(NOT (' || TRIM(RF.RDB$FIELD_NAME)
                    || ' BETWEEN -1e308 AND 1e308), 0, ' || TRIM(RF.RDB$FIELD_NAME) || ')', ', '),
               LIST('NOT (' || TRIM(RF.RDB$FIELD_NAME) || ' BETWEEN -1e308 AND 1e308)', ' OR '),
               LIST('ALTER ' || TRIM(RF.RDB$FIELD_NAME) || ' TYPE D_NUMERO', ', ')
          FROM RDB$RELATION_FIELDS RF
          JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
         WHERE F.RDB$FIELD_TYPE = 27
           AND TRIM(RF.RDB$RELATION_NAME) IN (
               'MAESPRDT', 'MAESTOCK', 'TRXSTOCK', 'TOTOPERC', 'TRXSOPER', 'TMPVENTA', 'TMPVENT2',
               'TMPVENT3', 'BOLETAS', 'MAESTCJ', 'TRXCAJA', 'MAESDEUR', 'TOTDEUDA', 'OPDEUDA',
               'TRXDDLIB', 'COMPRASTEMP', 'COMPRAS', 'PRODCOMPTEMP', 'PRODCOMP', 'DETPROMOCION',
               'RECETA', 'VENTAPROMO')
         GROUP BY 1
          INTO :TABLA, :REPARA, :ESTROPEADO, :TIPOS
    DO
    BEGIN
        EXECUTE STATEMENT 'UPDATE ' || TABLA || ' SET ' || REPARA || ' WHERE ' || ESTROPEADO
            WITH AUTONOMOUS TRANSACTION;
        EXECUTE STATEMENT 'ALTER TABLE ' || TABLA || ' ' || TIPOS
            WITH AUTONOMOUS TRANSACTION;
    END
END^

SET TERM ; ^
