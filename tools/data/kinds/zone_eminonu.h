// The parts of zone 0's data that are pictures and grids, drawn from the same layout as its packs.
#pragma once

class cDataSet;

// The zone's textures (in the texture packs), light maps (in the light-map packs under "eminonu\"), the light
// set "zone00_ls.jpg" and the minimap "ui\zone00.dds".
void addEminonuPictures(cDataSet& data);
// "zone00.bin" and "zone00_height.bin": the walk mask and heights the editor's walk-grid tool derives from
// the walk mesh, by the same four probes per cell.
void addEminonuGrids(cDataSet& data);
