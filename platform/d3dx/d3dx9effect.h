// The part of D3DX's effect interface that materials call. The client never creates an effect, so there is
// no implementation; the interface lets a material carry one.
#pragma once

#include "platform/win32_types.h"

struct ID3DXEffect : IUnknown {
  virtual HRESULT BeginPass(UINT pass) = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

 protected:
  ~ID3DXEffect() = default;
};
