#pragma once

// Cells read to assistive technology as their place on the board and what
// they show, never what they hide: "3. sor, 5. oszlop: fedett".

void InstallCellNames();
