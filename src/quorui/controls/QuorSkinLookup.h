#pragma once

class TQuorSkinManager;
class TQuorSkinItem;

// Skin item Index of Manager when it has a picture to draw, else nullptr.
TQuorSkinItem* UsableSkinItemOf(TQuorSkinManager* Manager, int Index);
