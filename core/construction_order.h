// The order in which the client's global objects are constructed before the entry point, and destroyed in
// the reverse order after it returns. Each library defines its own objects in one file, each marked with its
// place here, so the order holds in any program, whichever libraries it links and in whatever order the
// linker takes them. Plain values (numbers, pointers, character arrays) are set before any code runs and
// have no place in the list.
#pragma once

enum class eConstruction : int {
  kClientStateOrder,
  kTimerOrder,
  kXmlParserOrder,
  kArithmeticDecoderOrder,
  kCrashHandlerOrder,
  kFirewallOrder,
  kPhysicsOrder,
  kInputManagerOrder,
  kCharacterWindowOrder,
  kChatOrder,
  kGameOrder,
  kHelpWindowOrder,
  kItemDatabaseOrder,
  kItemManagerOrder,
  kInventoryWindowOrder,
  kBankWindowOrder,
  kLootWindowOrder,
  kCraftingWindowOrder,
  kShopWindowOrder,
  kTradeWindowOrder,
  kEngineOrder,
  kCameraCollisionWorldOrder,
  kQuestWindowOrder,
  kQuickBarOrder,
  kSkillWindowOrder,
  kTaskQueueOrder,
  kPackArchiveOrder,
  kSoundManagerOrder,
  kAudioGameViewOrder,
  kNetworkManagerOrder,
  kAnimationManagerOrder,
  kTextureManagerOrder,
  kOcclusionOrder,
  kThisPlatformOrder,
  kGraphicsHardwareOrder,
  kRenderStateCacheOrder,
  kRenderResourcesOrder,
  kScreenBatchOrder,
  kSceneManagerOrder,
  kAttributeDisplayTableOrder,
  kFontManagerOrder,
  kUIManagerOrder,
  kEffectManagerOrder,
  kParticleSystemsOrder,
  kParticleSystemLibraryOrder,
  kKeyFramePoolOrder,
  kBonePoolOrder,
  kPackModelsOrder,
  kPackMaterialsOrder,
  kPackDeferredModelsOrder,
  kPackDeferredLinksOrder,
  kProgramHooksOrder,
  kEntityHooksOrder,
  kSceneGameViewOrder,
  kGameWindowsGameViewOrder,
  kInstalledHooksOrder,
  kModuleChargenOrder,
  kModuleCharselOrder,
  kModuleEditorOrder,
  kModuleGameLoopOrder,
  kModuleOfflineOrder,
  kModuleStartupOrder,
  kTreasureBoxesOrder,
  gClockTextOrder,
};

// The toolchain runs the constructors of marked objects by rising priority, across translation units, before
// the unmarked ones; 101 is the first priority a program may use.
// CONSTRUCTED_AS(kName) marks the definition of kName with the place kNameOrder.
#define CONSTRUCTED_AS(name) \
  __attribute__((init_priority(101 + static_cast<int>(eConstruction::name##Order))))
