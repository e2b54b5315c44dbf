1;
% The tool and the MEX function, given the same corpus, model and seed,
% return the same five results bit for bit and print the same text; the
% tool's model.mat also holds the words, classes and documents by name.
% Both builds: the joint rule (VELMORA_MEX_DIR) and the per-class rule
% (VELMORA_MEXGLX_DIR, `--alpha-rule per-class`).

function same_bits(actual, expected, what)
  assert(strcmp(class(actual), class(expected)), '%s: class %s, not %s', ...
         what, class(actual), class(expected));
  assert(isequal(size(actual), size(expected)), '%s: size %s, not %s', what, ...
         mat2str(size(actual)), mat2str(size(expected)));
  if iscell(expected)
    for k = 1:numel(expected)
      same_bits(actual{k}, expected{k}, sprintf('%s{%d}', what, k));
    end
  else
    assert(isreal(actual), '%s is complex', what);
    assert(isequal(typecast(actual(:), 'uint64'), typecast(expected(:), 'uint64')), ...
           '%s differs in its bits', what);
  end
end

function use_mex(folder)
  clear -f Velmora
  for other = {getenv('VELMORA_MEX_DIR'), getenv('VELMORA_MEXGLX_DIR')}
    if any(strcmp(strsplit(path(), pathsep()), other{1}))
      rmpath(other{1});
    end
  end
  addpath(folder);
end

velmora = getenv('VELMORA_BIN');
fixtures = getenv('VELMORA_CLI_FIXTURES');
work = tempname();
mkdir(work);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(work, 's'));

% The MATLAB call's inputs for the fixture, written out here: news (first
% seen in d2) is class 2 with two topics, sport class 3 with one, and the
% shared class 1 has two; alpha is 0.3 on a class's open topics.
tokens = load('-ascii', fullfile(fixtures, 'tokens.txt'));
WS = tokens(:, 1)';
DS = tokens(:, 2)';
DC = [1 2 3 2 3 1];
TC = [2 2 1];
a = 0.3;
ALPHA = {[a a 0 0 0], [a a a a 0], [a a 0 0 a]};
model = ['--report exact --alpha-step defined --shared-topics 2 --class-topics 1,news=2 --alpha 0.3 --beta 0.05 ' ...
         '--burnin 25 --samples 3 --lag 2 --seed 7'];

builds = {getenv('VELMORA_MEX_DIR'), ''; getenv('VELMORA_MEXGLX_DIR'), '--alpha-rule per-class'};
for b = 1:rows(builds)
  out = fullfile(work, sprintf('out%d', b));
  command = sprintf(['"%s" fit --format tokens "%s" --vocab "%s" --labels "%s" ' ...
                     '%s %s -o "%s" 2>/dev/null'], velmora, fullfile(fixtures, 'tokens.txt'), ...
                    fullfile(fixtures, 'vocab.txt'), fullfile(fixtures, 'labels.txt'), ...
                    model, builds{b, 2}, out);
  [status, printedByTool] = system(command);
  assert(status == 0, 'velmora failed: %s', command);

  use_mex(builds{b, 1});
  % The alpha step's guard warns here; the tool says so on standard error,
  % so the warning is no part of the printed report.
  backtrace = warning('off', 'backtrace');
  printedByMex = evalc(['[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = ' ...
                        'Velmora(WS, DS, DC, TC, 7, 6, 3, ALPHA, 0.05, 25, 3, 2, 7);']);
  warning(backtrace);
  printedByMex = regexprep(printedByMex, '^warning: [^\n]*\n', '', 'lineanchors');
  assert(strcmp(printedByTool, printedByMex), 'the printed text differs (build %d)', b);

  saved = load(fullfile(out, 'model.mat'));
  assert(isequal(sort(fieldnames(saved)), sort({'PHI'; 'THETA'; 'LOGLIK'; 'ALPHAOUT'; ...
         'BETAOUT'; 'VOCABULARY'; 'CLASSES'; 'DOCUMENTS'; 'TC'; 'DOCCLASS'; 'DOCLENGTH'; ...
         'WORDFREQ'; 'BETATRACE'; 'ALPHATRACE'; 'MODELFORMAT'})), 'model.mat holds other variables');
  assert(isequal(saved.MODELFORMAT, 1), 'MODELFORMAT is not 1');
  same_bits(saved.PHI, PHI, 'PHI');
  same_bits(saved.THETA, THETA, 'THETA');
  same_bits(saved.LOGLIK, LOGLIK, 'LOGLIK');
  same_bits(saved.ALPHAOUT, ALPHAOUT, 'ALPHAOUT');
  same_bits(saved.BETAOUT, BETAOUT, 'BETAOUT');
  assert(isequal(saved.VOCABULARY, {'gold'; 'silver'; 'river'; 'café'; 'ball'; 'goal'; 'market'}));
  assert(isequal(saved.CLASSES, {'-'; 'news'; 'sport'}));
  assert(isequal(saved.DOCUMENTS, {'d1'; 'd2'; 'd3'; 'd4'; 'd5'; 'd6'}));
  % The call's blocks and classes, the corpus's counts, and the priors of
  % the burn-in's sweeps: the last sweep's are the ones the call returns.
  assert(isequal(saved.TC, TC) && isequal(saved.DOCCLASS, DC'), 'TC or DOCCLASS');
  assert(isequal(saved.DOCLENGTH, accumarray(DS', 1, [6 1])), 'DOCLENGTH');
  assert(isequal(saved.WORDFREQ, accumarray(WS', 1, [7 1])), 'WORDFREQ');
  assert(isequal(size(saved.BETATRACE), [25 1]) && isequal(size(saved.ALPHATRACE), [25 3]));
  same_bits(saved.BETATRACE(end), BETAOUT, 'the last of BETATRACE');
  for c = 1:3
    total = 0;
    for t = 1:5
      total = total + ALPHAOUT{c}(t);
    end
    same_bits(saved.ALPHATRACE(end, c), total, sprintf('the last of ALPHATRACE, class %d', c));
  end
end

% --store-samples mean keeps in PHI and THETA one matrix each, the samples
% summed in order and divided by NS; none keeps no sample. Everything else
% is the same as with every sample (PHI, THETA, ... are the per-class
% build's here, the last run above).
function m = mean_of(samples)
  m = zeros(size(samples{1}));
  for s = 1:numel(samples)
    m = m + samples{s};
  end
  m = m / numel(samples);
end
for mode = {'mean', 'none'}
  out = fullfile(work, ['out-' mode{1}]);
  command = sprintf(['"%s" fit --format tokens "%s" --vocab "%s" --labels "%s" ' ...
                     '%s --alpha-rule per-class --store-samples %s -o "%s" --quiet'], velmora, ...
                    fullfile(fixtures, 'tokens.txt'), fullfile(fixtures, 'vocab.txt'), ...
                    fullfile(fixtures, 'labels.txt'), model, mode{1}, out);
  assert(system(command) == 0, 'velmora failed: %s', command);
  saved = load(fullfile(out, 'model.mat'));
  if strcmp(mode{1}, 'mean')
    same_bits(saved.PHI, {mean_of(PHI)}, 'the mean of PHI');
    same_bits(saved.THETA, {mean_of(THETA)}, 'the mean of THETA');
  else
    same_bits(saved.PHI, cell(0, 1), 'PHI without samples');
    same_bits(saved.THETA, cell(0, 1), 'THETA without samples');
  end
  same_bits(saved.LOGLIK, LOGLIK, ['LOGLIK, ' mode{1}]);
  same_bits(saved.ALPHAOUT, ALPHAOUT, ['ALPHAOUT, ' mode{1}]);
  same_bits(saved.BETAOUT, BETAOUT, ['BETAOUT, ' mode{1}]);
end
printf('the tool and both MEX builds agree\n');
