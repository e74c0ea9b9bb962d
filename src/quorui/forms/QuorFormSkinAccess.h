#pragma once

// The skin manager's items, reached without its header (whose list error
// clashes with the class library's in one translation unit).
class TQuorSkinManager;
class TQuorSkinItem;

// The item at index, or nullptr without a manager or with an invalid index.
TQuorSkinItem* FormSkinItem(TQuorSkinManager* manager, int index);
// The manager's DPI factor is the window's.
void SetSkinManagerDfactor(TQuorSkinManager* manager, double factor);
