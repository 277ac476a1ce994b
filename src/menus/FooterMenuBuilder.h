#pragma once
// The footer menu's bar: four tabs along the foot of the home screen, on a
// canvas of their own above the shops they open.
namespace gp {
class FooterMenuManager;
// The manager sits on an always-active holder; its bar starts hidden.
FooterMenuManager* BuildFooterMenu();
}  // namespace gp
