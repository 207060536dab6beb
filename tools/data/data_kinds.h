// One function per kind of data in the sample data set, each in its own file under kinds/.
#pragma once

class cDataSet;

void addAnimationData(cDataSet& data);
// The class models of the characters, the items they hold, their textures (kinds/characters.h).
void addCharacterData(cDataSet& data);
void addItemData(cDataSet& data);
void addSkillData(cDataSet& data);
void addMusicData(cDataSet& data);
void addRegionData(cDataSet& data);
void addHelpData(cDataSet& data);
void addSoundData(cDataSet& data);
void addParticleData(cDataSet& data);
void addTextureData(cDataSet& data);
void addFontData(cDataSet& data);
void addShaderData(cDataSet& data);
void addInterfaceSkin(cDataSet& data);
void addInterfacePictures(cDataSet& data);
// The game loop display's view cone and help pages, written with the interface pictures (kinds/hud_pictures.h
// paints its atlas pieces).
void addHudPictures(cDataSet& data);
// Zone 0 (Eminönü): packs, pictures, grids; and its region grids.
void addZoneData(cDataSet& data);
void addZoneRegionData(cDataSet& data);
// Zone 1 (Mısır Çarşısı): packs, grids, region grids, pictures.
void addBazaarZoneData(cDataSet& data);
// The character selection and creation scene: its packs (kinds/charsel_scene.cpp).
void addCharselSceneData(cDataSet& data);
