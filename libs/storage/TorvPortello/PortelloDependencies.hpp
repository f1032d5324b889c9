// What the identifier manager needs: the stores its identifiers live in, the platform
// identifiers, the caller's own identifiers and the tracking-authorisation functions.
#pragma once

#include "libs/foundation/Logger.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/Storages/KVStorage.hpp"
#include "libs/storage/Storages/SecretsStorage.hpp"
#include "libs/storage/TorvPortello/DeviceIdentifierProviders.hpp"
#include "libs/storage/TorvPortello/FileManagerFacade.hpp"
#include "libs/storage/TorvPortello/IDFATransparencyManager.hpp"
#include "libs/storage/TorvPortello/InternalIds.hpp"
#include "libs/storage/TorvPortello/PortelloFileManager.hpp"
#include "libs/storage/TorvPortello/PortelloFileManagerImpl.hpp"

#include <map>
#include <memory>
#include <string>

namespace torvportello {

struct PortelloDependencies {
    // `notBackedUpSecretsStorage` is `secretsStorage` with `thisDeviceOnly` added, the tracking
    // functions are the platform's, and the identifier file lives in the folder the folder
    // provider gives. Stores that cannot be read are reported through `logger`.
    PortelloDependencies(
        qbundle::QBundle qbundle, storages::KVStorage kvstorage,
        storages::SecretsStorage secretsStorage, std::shared_ptr<const IDFAProvider> idfaProvider,
        std::shared_ptr<const IdentifierForVendorProvider> identifierForVendorProvider,
        std::shared_ptr<FileManagerFacade> fileManager,
        std::map<std::string, Portello::IdFetcher> customIdentifiers,
        PortelloFileManagerImpl::FolderProvider notBackuppableIdFolderProvider =
            PortelloFileManagerImpl::libraryFolder,
        tamblin::Logger logger = tamblin::Logger::noop("Portello", tamblin::LogLevel::error))
        : qbundle(std::move(qbundle))
        , kvstorage(std::move(kvstorage))
        , secretsStorage(std::move(secretsStorage))
        , idfaProvider(std::move(idfaProvider))
        , identifierForVendorProvider(std::move(identifierForVendorProvider))
        , customIdentifiers(std::move(customIdentifiers))
        , fileManager(std::make_shared<PortelloFileManagerImpl>(
              std::move(fileManager), PortelloFileManagerImpl::readTextFile,
              std::move(notBackuppableIdFolderProvider)))
        , notBackedUpSecretsStorage(
              this->secretsStorage.with({storages::SecretsStorageOption::thisDeviceOnly()}))
        , trackingTransparencyManagerDependencies(IDFATransparencyManager::Dependencies::platform())
        , logger(std::move(logger)) {}

    qbundle::QBundle qbundle; // carried for the libraries; the manager does not read it
    storages::KVStorage kvstorage;
    storages::SecretsStorage secretsStorage;
    std::shared_ptr<const IDFAProvider> idfaProvider;
    std::shared_ptr<const IdentifierForVendorProvider> identifierForVendorProvider;
    std::map<std::string, Portello::IdFetcher> customIdentifiers;
    std::shared_ptr<PortelloFileManager> fileManager;
    storages::SecretsStorage notBackedUpSecretsStorage;
    IDFATransparencyManager::Dependencies trackingTransparencyManagerDependencies;
    tamblin::Logger logger;
};

} // namespace torvportello
