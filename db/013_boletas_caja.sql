-- The receipt review lists one register's receipts by date: found by register, not by a pass
-- over every register's receipts.
CREATE INDEX IX_BOLETAS_CAJA ON BOLETAS (CAJA, FECHA);
