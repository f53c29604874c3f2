-- Shop settings a shop edits from the program: the rows the taxes and parameters screens update
-- exist from the start, and VARIOS.ITEM holds a full printer port path (a file or device path
-- is often longer than 25 characters).

ALTER TABLE VARIOS ALTER COLUMN ITEM TYPE VARCHAR(255);

SET TERM ^ ;

-- Adds a setting row unless one of its kind (and, for named rows, its name) is already there,
-- so upgrading a shop that has its settings changes nothing of them.
EXECUTE BLOCK
AS
    DECLARE TIPO SMALLINT;
    DECLARE NOMBRE VARCHAR(255);
    DECLARE VALOR DOUBLE PRECISION;
    DECLARE POR_NOMBRE SMALLINT;
BEGIN
    FOR SELECT T, I, V, N FROM (
              SELECT 0 AS T, 'IVA' AS I, 0.19 AS V, 1 AS N FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Bebida', 0.10, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Bebidas 2', 0.18, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Cerveza', 0.205, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Vino', 0.205, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Pisco', 0.315, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Licor', 0.315, 1 FROM RDB$DATABASE
        UNION ALL SELECT 0, 'Whisky', 0.315, 1 FROM RDB$DATABASE
        UNION ALL SELECT 1, 'MinBoleta', 0, 1 FROM RDB$DATABASE
        UNION ALL SELECT 5, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 6, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 7, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 8, 'MAXDESC', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 14, 'S', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 17, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 19, 'SinBodega', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 22, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 23, '', 1, 0 FROM RDB$DATABASE
        UNION ALL SELECT 24, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 25, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 26, '', 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 28, '', 0, 0 FROM RDB$DATABASE
    ) INTO :TIPO, :NOMBRE, :VALOR, :POR_NOMBRE DO
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM VARIOS WHERE TIPOITEM = :TIPO
                        AND (:POR_NOMBRE = 0 OR ITEM = :NOMBRE))) THEN
            INSERT INTO VARIOS (TIPOITEM, ITEM, VALOR) VALUES (:TIPO, TRIM(:NOMBRE), :VALOR);
    END
END^

SET TERM ; ^
